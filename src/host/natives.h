// The game natives this plug-in calls: one binding per native, one native
// call per binding. Handles are the game's 32-bit values, passed back
// unchanged; hashes are 32-bit results of hashName or constants.
// Bindings named native<8 hex digits> are natives whose role the plug-in
// does not know beyond the arguments and results below.
#pragma once

#include <cstdint>

#include "host/native_call.h"

using Hash = uint32_t;

// [SECTION] Player, time and places
inline int32_t getPlayerPed() { return callNative<int32_t>(0x096275889B8E0EE0); }
inline Vec3 getEntityPosition(int32_t ped) { return callNative<Vec3>(0xA86D5F069399F44D, ped, 1, 0); }
inline int32_t getPlayerMount() { return callNative<int32_t>(0xB48050D326E9A2F3, 0); }
inline int32_t getGameTimer() { return callNative<int32_t>(0x4F67E8ECA7D3F667); }
inline float getDistanceBetweenPoints(Vec3 a, Vec3 b) {
    return callNative<float>(0x0BE7F4E3CDBAFB28, a, b, 1);
}

// [SECTION] Names, text and sprites
inline Hash hashName(const char* name) { return callNative<Hash>(0xFD340785ADF8CFB7, name); }
// Literal form: a text value holding `text`.
inline TextValue createTextValue(const char* text) {
    return callNative<TextValue>(0xFA925AC00EB830B9, 10, "LITERAL_STRING", text);
}
// Colour-string form: wraps a literal text value.
inline TextValue createTextValue(TextValue literal) {
    return callNative<TextValue>(0xFA925AC00EB830B9, 42, "COLOR_STRING", 0, literal);
}
inline void setTextColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    callNative(0x50A41AD966910F03, red, green, blue, alpha);
}
inline void setTextScale(float scaleX, float scaleY) { callNative(0x4170B650590B3B00, scaleX, scaleY); }
inline void setTextCentre(bool centred) { callNative(0xBE5261939FBECB8C, centred); }
inline void displayText(TextValue text, float x, float y) { callNative(0xD79334A4BB99BAD1, text, x, y); }
inline bool hasTextureDictLoaded(const char* dictionary) {
    return callNative<bool>(0x54D6900929CCF162, dictionary);
}
inline void requestTextureDict(const char* dictionary) { callNative(0xC1BA29DF5631B0F8, dictionary, 0); }
inline void drawTexture(const char* dictionary, const char* texture, float centreX, float centreY, float width,
                        float height, float rotation, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    callNative(0xC9884ECADE94CB34, dictionary, texture, centreX, centreY, width, height, rotation, red, green, blue,
               alpha, 0);
}

// [SECTION] Prompts (completion mode A: vendor, Upgrade, Buy; mode B: the rest)
inline int32_t beginPrompt() { return callNative<int32_t>(0x04F97DE45A519419); }
inline void setPromptControl(int32_t prompt, Hash control) { callNative(0xB5352B7494A08258, prompt, control); }
inline void setPromptText(int32_t prompt, TextValue label) { callNative(0x5DD02A8318420DD7, prompt, label); }
inline void setPromptCompletionModeA(int32_t prompt) { callNative(0x74C7D7B72ED0D3CF, prompt, 1); }
inline void setPromptCompletionModeB(int32_t prompt) { callNative(0xCC6656799977741B, prompt, 1); }
inline void registerPrompt(int32_t prompt) { callNative(0xF7AA2696A22AD8B9, prompt); }
inline void setPromptEnabled(int32_t prompt, bool enabled) { callNative(0x8A0FB4D03A630D21, prompt, enabled); }
inline void setPromptVisible(int32_t prompt, bool visible) { callNative(0x71215ACCFDE075EE, prompt, visible); }
inline bool isPromptCompletedA(int32_t prompt) { return callNative<bool>(0xE0F65F0640EF0617, prompt); }
inline bool isPromptCompletedB(int32_t prompt) { return callNative<bool>(0x2787CC611D3FACC5, prompt); }
inline int32_t getPedPromptGroup(int32_t ped) { return callNative<int32_t>(0xB796970BD125FCE8, ped); }
inline void setPromptGroup(int32_t prompt, int32_t group) { callNative(0x2F11D3A254169EA4, prompt, group, 0); }

// [SECTION] Controls, sounds, money and screen state
inline void disableControl(Hash control) { callNative(0xFE99B66D079CF6BC, 0, control, 1); }
inline bool isDisabledControlJustPressed(Hash control) { return callNative<bool>(0x91AEF906BCA88877, 0, control); }
inline bool isControlJustPressed(Hash control) { return callNative<bool>(0x580417101DDB492F, 0, control); }
inline bool isControlActive(Hash control) { return callNative<bool>(0xF3A21BCD95725A4A, 0, control); }
inline void playSoundFrontend(const char* sound, const char* soundSet) {
    callNative(0x67C540AA08E4A6F5, sound, soundSet, 1, 0);
}
inline int32_t getPlayerMoney() { return callNative<int32_t>(0x0C02DABFA3B98176); }
inline void removePlayerMoney(int32_t cents) { callNative(0x466BC8769CF26A7A, cents); }
inline void native4CC5F2FC(Hash value) { callNative(0x4CC5F2FC1332577F, value); }
inline void native8BC7C1F9(Hash value) { callNative(0x8BC7C1F929D07BF3, value); }
inline bool isUiStateActive(const char* state) { return callNative<bool>(0x4A123E85D7C4CA0B, state); }
inline int32_t acquireMenuSessionHandle() { return callNative<int32_t>(0xD9459157EB22C895); }
inline void releaseMenuSessionHandle(int32_t handle) { callNative(0x6095358C4142932A, handle); }
inline void startPedScenario(int32_t ped, Hash scenario) {
    callNative(0x524B54361229154F, ped, scenario, -1, 1, 1, 0.0f, 1);
}
inline void clearPedTasks(int32_t ped) { callNative(0xAAA34F8A7CB32098, ped, 0, 0); }

// [SECTION] Vendor camp
inline int32_t requestPropSet(Hash propSet) { return callNative<int32_t>(0xF3DE57A46D5585E9, propSet); }
inline int32_t createPropSet(Hash propSet, Vec3 at, float heading) {
    return callNative<int32_t>(0xE65C5CBA95F0E510, propSet, at, 0, heading, 1.0f, 1, 1);
}
inline bool doesPropSetExist(int32_t propSet) { return callNative<bool>(0x7DDDCF815E650FF5, propSet); }
inline void deletePropSet(int32_t propSet) { callNative(0x58AC173A55D9D7B4, propSet, 1, 1); }
inline void requestModel(Hash model) { callNative(0xFA28FE3A6246FC30, model, 0); }
inline bool hasModelLoaded(Hash model) { return callNative<bool>(0x1283B8B89DD5D1B6, model); }
inline int32_t createPed(Hash model, Vec3 at, float heading) {
    return callNative<int32_t>(0xD49F9B0955C367DE, model, at, heading, 1, 0, 0, 0);
}
inline void native283978A1(int32_t ped) { callNative(0x283978A15512B2FE, ped, 1); }
inline void native0D06D522(int32_t ped) { callNative(0x0D06D522B90E861F, ped, 0); }
inline void setPedConfigFlag(int32_t ped, int32_t flag, bool value) { callNative(0x1913FE4CBF41C463, ped, flag, value); }
inline void setPedRelationshipGroup(int32_t ped, Hash group) { callNative(0xC80A74AC829DDD92, ped, group); }
inline int32_t createBlipAtPoint(Hash style, Vec3 at) { return callNative<int32_t>(0x554D9D53F696D002, style, at); }
inline void setBlipSprite(int32_t blip, Hash sprite) { callNative(0x74F74D3207ED525C, blip, sprite, 1); }
inline void setBlipName(int32_t blip, TextValue name) { callNative(0x9CB1A1623062F402, blip, name); }
inline bool isPlayerTargeting() { return callNative<bool>(0x4605C66E0F935F83, 0); }
inline bool getPlayerTarget(int32_t* target) { return callNative<bool>(0xAE663DDD99C8A670, 0, target); }
inline bool nativeCF817691(int32_t entity) { return callNative<bool>(0xCF8176912DDA4EA5, entity); }
inline bool isEntityModel(int32_t entity, Hash model) { return callNative<bool>(0xC9D55B1A358A5BF7, entity, model); }

// [SECTION] Card effects
inline bool isDeadEyeActive() { return callNative<bool>(0xB16223CB7DA965F0, 0); }
inline void setAbilitySwitch(int32_t number, bool on) { callNative(0x7146CF430965927C, number, on); }
inline void setDeadEyeModeName(const char* name) { callNative(0x5F8E0303C229C84B, 0, name); }
inline void setDeadEyeModeValue(bool value) { callNative(0x6B5DDFB967E5073D, 0, value); }
inline void damagePed(int32_t ped, int32_t amount) { callNative(0x697157CED63F18D4, ped, amount, 0, 0, 0); }
inline void capPedMoveRate(int32_t ped) { callNative(0x433083750C5E064A, ped, 1.5f); }
inline void native9682AF60(float value) { callNative(0x9682AF6050854856, value); }
inline void clearPedDamageRecord(int32_t ped) { callNative(0x8EF6B7AC68E2F01B, ped); }
inline void setDamageTakenMultiplier(float multiplier) { callNative(0x1B1E2A40A65B8521, multiplier); }
inline void setDamageDealtMultiplier(float multiplier) { callNative(0x94D529F7B73D7A85, 0, multiplier); }
// Slot form: the weapon held in weapon slot `slot` (0 or 1).
inline bool getPedWeaponInSlot(int32_t ped, Hash* weapon, int32_t slot) {
    return callNative<bool>(0x3A87E44BB9A01D54, ped, weapon, 1, slot, 1);
}
// In-hand form: the weapon the ped holds.
inline bool getPedWeaponInSlot(int32_t ped, Hash* weapon) {
    return callNative<bool>(0x3A87E44BB9A01D54, ped, weapon, 0, 0, 0);
}
inline bool native705BE297(Hash weapon) { return callNative<bool>(0x705BE297EEBDB95D, weapon); }
inline bool isPedMounted(int32_t ped) { return callNative<bool>(0x460BC76A0E10655E, ped); }
inline float getPlayerHealth() { return callNative<float>(0x0317C947D062854E, 0); }
inline bool isPedShooting(int32_t ped) { return callNative<bool>(0x34616828CD07F1A1, ped); }
inline bool native04D7F336() { return callNative<bool>(0x04D7F33640662FA2, 0); }
inline void native43F50A7C(float value) { callNative(0x43F50A7CD2482156, 0, value); }
inline void nativeFECA17CF(float value) { callNative(0xFECA17CF3343694B, 0, value); }
inline float getPlayerStamina() { return callNative<float>(0x0FF421E467373FCF, 0); }
inline bool getPedDamageRecord(int32_t ped, int32_t* detail) { return callNative<bool>(0xD75960F6BD9EA49C, ped, detail); }
inline void addDeadEye(float amount) { callNative(0x51345AE20F22C261, 0, amount, 0, 0, 1); }
inline bool native4859F1FC(int32_t ped) { return callNative<bool>(0x4859F1FC66A6278E, ped, 0); }
inline void changePedStamina(int32_t ped, float amount) { callNative(0xC3D4B754C0E86B9E, ped, amount); }
inline void native535ED460(float value) { callNative(0x535ED4605F89AB6E, 0, value); }
inline int32_t getPlayerGroup() { return callNative<int32_t>(0x9BAB31815159ABCF, 0); }
inline void getGroupSize(int32_t group, int32_t* first, int32_t* members) {
    callNative(0x8DE69FE35CA09A45, group, first, members);
}
inline bool isPedInCover(int32_t ped) { return callNative<bool>(0x60DFD0691A170B88, ped, 1, 1); }
inline bool native57E457CD(int32_t ped) { return callNative<bool>(0x57E457CD2C0FC168, ped); }
inline bool nativeC5286FFC(int32_t ped) { return callNative<bool>(0xC5286FFC176F28A2, ped); }
inline void nativeB783F759(int32_t value) { callNative(0xB783F75940B23014, 0, value); }
inline void nativeE0D6C2A1(int32_t value) { callNative(0xE0D6C2A146A5C993, 0, value); }
inline bool native959383DC(Hash weapon) { return callNative<bool>(0x959383DCD42040DA, weapon); }
inline bool nativeFB4891BD(int32_t ped) { return callNative<bool>(0xFB4891BD7578CDC1, ped, 0x9925C067u); }
