// The game natives this plug-in calls: one binding per native, one native
// call per binding. Handles are the game's 32-bit values, passed back
// unchanged; hashes are 32-bit results of hashName or constants.
// Bindings named native<8 hex digits> are natives whose role the plug-in
// does not know beyond the arguments and results below.
#pragma once

#include <cstdint>

#include "host/native_call.h"

using Hash = uint32_t;

// [SECTION] Hashes
// Every native the plug-in calls: its binding's name and its hash, one row
// each. This list is the one place a native's hash is written: the bindings
// below call by it (native_hash::getPlayerPed), and the substitute hosts and
// the tests name the natives by the same rows (sim/host/natives_known.h).
// The simulated world knows them by the game's public record instead
// (sim/host/native_record.h), whose hashes are written out on their own.
#define ABILITYCARDS_NATIVES(X) \
    X(getPlayerPed, 0x096275889B8E0EE0) \
    X(getEntityPosition, 0xA86D5F069399F44D) \
    X(getPlayerMount, 0xB48050D326E9A2F3) \
    X(getGameTimer, 0x4F67E8ECA7D3F667) \
    X(getDistanceBetweenPoints, 0x0BE7F4E3CDBAFB28) \
    X(hashName, 0xFD340785ADF8CFB7) \
    X(createTextValue, 0xFA925AC00EB830B9) \
    X(setTextColor, 0x16FA5CE47F184F1E) \
    X(setTextScale, 0xA1253A3C870B6843) \
    X(displayText, 0x16794E044C9EFB58) \
    X(hasTextureDictLoaded, 0x54D6900929CCF162) \
    X(requestTextureDict, 0xC1BA29DF5631B0F8) \
    X(drawTexture, 0xC9884ECADE94CB34) \
    X(beginPrompt, 0x04F97DE45A519419) \
    X(setPromptControl, 0xB5352B7494A08258) \
    X(setPromptText, 0x5DD02A8318420DD7) \
    X(setPromptCompletionModeA, 0x74C7D7B72ED0D3CF) \
    X(setPromptCompletionModeB, 0xCC6656799977741B) \
    X(registerPrompt, 0xF7AA2696A22AD8B9) \
    X(setPromptEnabled, 0x8A0FB4D03A630D21) \
    X(setPromptVisible, 0x71215ACCFDE075EE) \
    X(isPromptCompletedA, 0xE0F65F0640EF0617) \
    X(isPromptCompletedB, 0x2787CC611D3FACC5) \
    X(getPedPromptGroup, 0xB796970BD125FCE8) \
    X(setPromptGroup, 0x2F11D3A254169EA4) \
    X(disableControl, 0xFE99B66D079CF6BC) \
    X(isDisabledControlJustPressed, 0x91AEF906BCA88877) \
    X(isControlJustPressed, 0x580417101DDB492F) \
    X(isControlActive, 0xF3A21BCD95725A4A) \
    X(playSoundFrontend, 0x67C540AA08E4A6F5) \
    X(getPlayerMoney, 0x0C02DABFA3B98176) \
    X(removePlayerMoney, 0x466BC8769CF26A7A) \
    X(native4CC5F2FC, 0x4CC5F2FC1332577F) \
    X(native8BC7C1F9, 0x8BC7C1F929D07BF3) \
    X(isUiStateActive, 0x4A123E85D7C4CA0B) \
    X(acquireMenuSessionHandle, 0xD9459157EB22C895) \
    X(releaseMenuSessionHandle, 0x6095358C4142932A) \
    X(startPedScenario, 0x524B54361229154F) \
    X(clearPedTasks, 0xAAA34F8A7CB32098) \
    X(requestPropSet, 0xF3DE57A46D5585E9) \
    X(createPropSet, 0xE65C5CBA95F0E510) \
    X(doesPropSetExist, 0x7DDDCF815E650FF5) \
    X(deletePropSet, 0x58AC173A55D9D7B4) \
    X(requestModel, 0xFA28FE3A6246FC30) \
    X(hasModelLoaded, 0x1283B8B89DD5D1B6) \
    X(createPed, 0xD49F9B0955C367DE) \
    X(native283978A1, 0x283978A15512B2FE) \
    X(native0D06D522, 0x0D06D522B90E861F) \
    X(setPedConfigFlag, 0x1913FE4CBF41C463) \
    X(setPedRelationshipGroup, 0xC80A74AC829DDD92) \
    X(createBlipAtPoint, 0x554D9D53F696D002) \
    X(setBlipSprite, 0x74F74D3207ED525C) \
    X(setBlipName, 0x9CB1A1623062F402) \
    X(isPlayerTargeting, 0x4605C66E0F935F83) \
    X(getPlayerTarget, 0xAE663DDD99C8A670) \
    X(nativeCF817691, 0xCF8176912DDA4EA5) \
    X(isEntityModel, 0xC9D55B1A358A5BF7) \
    X(isDeadEyeActive, 0xB16223CB7DA965F0) \
    X(setAbilitySwitch, 0x7146CF430965927C) \
    X(setDeadEyeModeName, 0x5F8E0303C229C84B) \
    X(setDeadEyeModeValue, 0x6B5DDFB967E5073D) \
    X(damagePed, 0x697157CED63F18D4) \
    X(capPedMoveRate, 0x433083750C5E064A) \
    X(native9682AF60, 0x9682AF6050854856) \
    X(clearPedDamageRecord, 0x8EF6B7AC68E2F01B) \
    X(setDamageTakenMultiplier, 0x1B1E2A40A65B8521) \
    X(setDamageDealtMultiplier, 0x94D529F7B73D7A85) \
    X(getPedWeaponInSlot, 0x3A87E44BB9A01D54) \
    X(native705BE297, 0x705BE297EEBDB95D) \
    X(isPedMounted, 0x460BC76A0E10655E) \
    X(getPlayerHealth, 0x0317C947D062854E) \
    X(isPedShooting, 0x34616828CD07F1A1) \
    X(native04D7F336, 0x04D7F33640662FA2) \
    X(native43F50A7C, 0x43F50A7CD2482156) \
    X(nativeFECA17CF, 0xFECA17CF3343694B) \
    X(getPlayerStamina, 0x0FF421E467373FCF) \
    X(getPedDamageRecord, 0xD75960F6BD9EA49C) \
    X(addDeadEye, 0x51345AE20F22C261) \
    X(native4859F1FC, 0x4859F1FC66A6278E) \
    X(changePedStamina, 0xC3D4B754C0E86B9E) \
    X(native535ED460, 0x535ED4605F89AB6E) \
    X(getPlayerGroup, 0x9BAB31815159ABCF) \
    X(getGroupSize, 0x8DE69FE35CA09A45) \
    X(isPedInCover, 0x60DFD0691A170B88) \
    X(native57E457CD, 0x57E457CD2C0FC168) \
    X(nativeC5286FFC, 0xC5286FFC176F28A2) \
    X(nativeB783F759, 0xB783F75940B23014) \
    X(nativeE0D6C2A1, 0xE0D6C2A146A5C993) \
    X(native959383DC, 0x959383DCD42040DA) \
    X(nativeFB4891BD, 0xFB4891BD7578CDC1)

namespace native_hash {
// Turns one row of the list into a constant: the row getPlayerPed becomes constexpr uint64_t
// getPlayerPed = 0x096275889B8E0EE0. The constants share their names with the functions below, so
// they live in a namespace of their own, and a binding has to write native_hash:: or it would name
// itself.
#define ABILITYCARDS_NATIVE_HASH(name, hash) constexpr uint64_t name = hash;
// A name listed twice fails to compile here as a redefinition, and a binding without a row fails
// where it names its hash. Two rows with the same hash under different names compile, so that slip
// shows only in the game.
ABILITYCARDS_NATIVES(ABILITYCARDS_NATIVE_HASH)
#undef ABILITYCARDS_NATIVE_HASH
}  // namespace native_hash

// [SECTION] Player, time and places
inline int32_t getPlayerPed() { return callNative<int32_t>(native_hash::getPlayerPed); }
// Three slots go out: ped, 1 and 0. The position comes back in three result slots, and callNative
// copies it into a Vec3 before returning, so it stays valid after later native calls reuse those
// slots.
inline Vec3 getEntityPosition(int32_t ped) { return callNative<Vec3>(native_hash::getEntityPosition, ped, 1, 0); }
inline int32_t getPlayerMount() { return callNative<int32_t>(native_hash::getPlayerMount, 0); }
// The clock is a signed 32-bit count of milliseconds, the type of the due times in
// CardEffectState, so the two compare without conversion. Its largest value, 2147483647, is a
// little under 25 days.
inline int32_t getGameTimer() { return callNative<int32_t>(native_hash::getGameTimer); }
inline float getDistanceBetweenPoints(Vec3 a, Vec3 b) {
    // Each Vec3 spreads over three slots, so seven go out: a.x, a.y, a.z, b.x, b.y, b.z and the 1.
    // The fold in callNative pushes from left to right, which keeps this order.
    return callNative<float>(native_hash::getDistanceBetweenPoints, a, b, 1);
}

// [SECTION] Names, text and sprites
inline Hash hashName(const char* name) { return callNative<Hash>(native_hash::hashName, name); }
// Literal form: a text value holding `text`.
inline TextValue createTextValue(const char* text) {
    // Both strings go out as addresses, so `text` has to stay alive at least until the call
    // returns. The result is read as the whole 64-bit slot; reading it as a Hash would cut off its
    // upper half.
    return callNative<TextValue>(native_hash::createTextValue, 10, "LITERAL_STRING", text);
}
// Colour-string form: wraps a literal text value.
inline TextValue createTextValue(TextValue literal) {
    // The argument's type alone picks between the two forms: a const char* makes a literal, a
    // 64-bit value is wrapped. When the calls are nested, the inner one has finished and its
    // result has been read before nativeInit starts the outer one, so their slots never mix.
    return callNative<TextValue>(native_hash::createTextValue, 42, "COLOR_STRING", 0, literal);
}
// The text family every game build since 1355 draws with (the HUD family
// before it draws nothing since 1436, and its scale and centring calls are
// gone from the game). No call centres a text: the markup does.
inline void setTextColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    // The call names no text, and displayText takes no colour: the colour is the game's drawing
    // state, so it has to be set before the text it is meant for is displayed.
    callNative(native_hash::setTextColor, red, green, blue, alpha);
}
inline void setTextScale(float scaleX, float scaleY) { callNative(native_hash::setTextScale, scaleX, scaleY); }
inline void displayText(TextValue text, float x, float y) { callNative(native_hash::displayText, text, x, y); }
// A bool result is true when any of the first 32 bits is set: 0x100 counts as true, where a read
// of the lowest byte alone would give false.
inline bool hasTextureDictLoaded(const char* dictionary) {
    return callNative<bool>(native_hash::hasTextureDictLoaded, dictionary);
}
// The request gives nothing back, so a caller learns that the dictionary has arrived by asking
// hasTextureDictLoaded, and draws from it only then.
inline void requestTextureDict(const char* dictionary) { callNative(native_hash::requestTextureDict, dictionary, 0); }
// The position is the middle of the sprite, not a corner: a sprite 0.2 wide whose left edge
// belongs at 0.1 needs centreX 0.2.
inline void drawTexture(const char* dictionary, const char* texture, float centreX, float centreY, float width,
                        float height, float rotation, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    callNative(native_hash::drawTexture, dictionary, texture, centreX, centreY, width, height, rotation, red, green,
               blue, alpha, 0);
}

// [SECTION] Prompts (completion mode A: vendor, Upgrade, Buy; mode B: the rest)
inline int32_t beginPrompt() { return callNative<int32_t>(native_hash::beginPrompt); }
// The handle comes from beginPrompt. Control, text and completion mode are set on it before
// registerPrompt ends the set-up.
inline void setPromptControl(int32_t prompt, Hash control) {
    callNative(native_hash::setPromptControl, prompt, control);
}
// The label has to be made with createTextValue first; a plain const char* does not convert to
// TextValue, so passing one fails to compile.
inline void setPromptText(int32_t prompt, TextValue label) { callNative(native_hash::setPromptText, prompt, label); }
// The mode and the later question go together by letter: a prompt set up here is asked about
// through isPromptCompletedA, one set up with mode B through isPromptCompletedB.
inline void setPromptCompletionModeA(int32_t prompt) { callNative(native_hash::setPromptCompletionModeA, prompt, 1); }
inline void setPromptCompletionModeB(int32_t prompt) { callNative(native_hash::setPromptCompletionModeB, prompt, 1); }
inline void registerPrompt(int32_t prompt) { callNative(native_hash::registerPrompt, prompt); }
// Enabled and visible are separate switches, each with its own native, so a caller that wants a
// prompt both hidden and unusable has to set both.
inline void setPromptEnabled(int32_t prompt, bool enabled) {
    callNative(native_hash::setPromptEnabled, prompt, enabled);
}
inline void setPromptVisible(int32_t prompt, bool visible) {
    callNative(native_hash::setPromptVisible, prompt, visible);
}
inline bool isPromptCompletedA(int32_t prompt) { return callNative<bool>(native_hash::isPromptCompletedA, prompt); }
inline bool isPromptCompletedB(int32_t prompt) { return callNative<bool>(native_hash::isPromptCompletedB, prompt); }
inline int32_t getPedPromptGroup(int32_t ped) { return callNative<int32_t>(native_hash::getPedPromptGroup, ped); }
// `group` can be the result of getPedPromptGroup, which ties the prompt to that ped. Both
// parameters are int32_t, so swapping them compiles.
inline void setPromptGroup(int32_t prompt, int32_t group) { callNative(native_hash::setPromptGroup, prompt, group, 0); }

// [SECTION] Controls, sounds, money and screen state
inline void disableControl(Hash control) { callNative(native_hash::disableControl, 0, control, 1); }
inline bool isDisabledControlJustPressed(Hash control) {
    return callNative<bool>(native_hash::isDisabledControlJustPressed, 0, control);
}
inline bool isControlJustPressed(Hash control) {
    return callNative<bool>(native_hash::isControlJustPressed, 0, control);
}
inline bool isControlActive(Hash control) { return callNative<bool>(native_hash::isControlActive, 0, control); }
// Both parameters are plain strings, so the compiler does not catch a sound and its set given in
// the wrong order.
inline void playSoundFrontend(const char* sound, const char* soundSet) {
    callNative(native_hash::playSoundFrontend, sound, soundSet, 1, 0);
}
inline int32_t getPlayerMoney() { return callNative<int32_t>(native_hash::getPlayerMoney); }
// The amount is in cents, so 12.50 is passed as 1250. It is not compared with getPlayerMoney here
// and nothing comes back, so whether the player can pay has to be settled before the call.
inline void removePlayerMoney(int32_t cents) { callNative(native_hash::removePlayerMoney, cents); }
inline void native4CC5F2FC(Hash value) { callNative(native_hash::native4CC5F2FC, value); }
inline void native8BC7C1F9(Hash value) { callNative(native_hash::native8BC7C1F9, value); }
inline bool isUiStateActive(const char* state) { return callNative<bool>(native_hash::isUiStateActive, state); }
inline int32_t acquireMenuSessionHandle() { return callNative<int32_t>(native_hash::acquireMenuSessionHandle); }
// Takes the handle acquireMenuSessionHandle returned, so the caller has to keep that value for as
// long as the session lasts.
inline void releaseMenuSessionHandle(int32_t handle) { callNative(native_hash::releaseMenuSessionHandle, handle); }
inline void startPedScenario(int32_t ped, Hash scenario) {
    callNative(native_hash::startPedScenario, ped, scenario, -1, 1, 1, 0.0f, 1);
}
inline void clearPedTasks(int32_t ped) { callNative(native_hash::clearPedTasks, ped, 0, 0); }

// [SECTION] Vendor camp
inline int32_t requestPropSet(Hash propSet) { return callNative<int32_t>(native_hash::requestPropSet, propSet); }
inline int32_t createPropSet(Hash propSet, Vec3 at, float heading) {
    // Nine slots, three of them for `at`. The 1.0f has to stay a float literal: it goes out as
    // 0x3F800000, while a plain 1 would go out as 0x00000001, which read as a float is almost
    // zero.
    return callNative<int32_t>(native_hash::createPropSet, propSet, at, 0, heading, 1.0f, 1, 1);
}
// Takes the handle createPropSet returned, not the prop set's hash. The two types convert
// silently, so passing the hash would compile and ask about the wrong thing.
inline bool doesPropSetExist(int32_t propSet) { return callNative<bool>(native_hash::doesPropSetExist, propSet); }
inline void deletePropSet(int32_t propSet) { callNative(native_hash::deletePropSet, propSet, 1, 1); }
// Loading takes time, so the order is requestModel, then hasModelLoaded until it is true, yielding
// with scriptWait between tries, and only then createPed.
inline void requestModel(Hash model) { callNative(native_hash::requestModel, model, 0); }
inline bool hasModelLoaded(Hash model) { return callNative<bool>(native_hash::hasModelLoaded, model); }
inline int32_t createPed(Hash model, Vec3 at, float heading) {
    return callNative<int32_t>(native_hash::createPed, model, at, heading, 1, 0, 0, 0);
}
inline void native283978A1(int32_t ped) { callNative(native_hash::native283978A1, ped, 1); }
inline void native0D06D522(int32_t ped) { callNative(native_hash::native0D06D522, ped, 0); }
inline void setPedConfigFlag(int32_t ped, int32_t flag, bool value) {
    callNative(native_hash::setPedConfigFlag, ped, flag, value);
}
inline void setPedRelationshipGroup(int32_t ped, Hash group) {
    callNative(native_hash::setPedRelationshipGroup, ped, group);
}
inline int32_t createBlipAtPoint(Hash style, Vec3 at) {
    // The returned handle is what setBlipSprite and setBlipName work on; the style and place are
    // given only here.
    return callNative<int32_t>(native_hash::createBlipAtPoint, style, at);
}
inline void setBlipSprite(int32_t blip, Hash sprite) { callNative(native_hash::setBlipSprite, blip, sprite, 1); }
inline void setBlipName(int32_t blip, TextValue name) { callNative(native_hash::setBlipName, blip, name); }
inline bool isPlayerTargeting() { return callNative<bool>(native_hash::isPlayerTargeting, 0); }
// The game writes the entity through the pointer, and the result tells whether there is one. The
// binding does not set *target itself, so read it only after true, or give it a value beforehand.
inline bool getPlayerTarget(int32_t* target) { return callNative<bool>(native_hash::getPlayerTarget, 0, target); }
inline bool nativeCF817691(int32_t entity) { return callNative<bool>(native_hash::nativeCF817691, entity); }
inline bool isEntityModel(int32_t entity, Hash model) {
    return callNative<bool>(native_hash::isEntityModel, entity, model);
}

// [SECTION] Card effects
inline bool isDeadEyeActive() { return callNative<bool>(native_hash::isDeadEyeActive, 0); }
inline void setAbilitySwitch(int32_t number, bool on) { callNative(native_hash::setAbilitySwitch, number, on); }
inline void setDeadEyeModeName(const char* name) { callNative(native_hash::setDeadEyeModeName, 0, name); }
inline void setDeadEyeModeValue(bool value) { callNative(native_hash::setDeadEyeModeValue, 0, value); }
// The amount is a whole number: a float argument is cut towards zero on the way in, so 2.9f does 2
// damage.
inline void damagePed(int32_t ped, int32_t amount) { callNative(native_hash::damagePed, ped, amount, 0, 0, 0); }
inline void capPedMoveRate(int32_t ped) { callNative(native_hash::capPedMoveRate, ped, 1.5f); }
inline void native9682AF60(float value) { callNative(native_hash::native9682AF60, value); }
// Clears what getPedDamageRecord reads for the same ped, so that a later query does not count the
// same hit again.
inline void clearPedDamageRecord(int32_t ped) { callNative(native_hash::clearPedDamageRecord, ped); }
inline void setDamageTakenMultiplier(float multiplier) {
    // Sends the multiplier as given: the floor of 0.1 comes from flooredMultiplier, which has to
    // be applied before the call. No 0 slot goes first, unlike in setDamageDealtMultiplier, and
    // since slots count by position the two argument lists cannot be swapped.
    callNative(native_hash::setDamageTakenMultiplier, multiplier);
}
inline void setDamageDealtMultiplier(float multiplier) {
    callNative(native_hash::setDamageDealtMultiplier, 0, multiplier);
}
// Slot form: the weapon held in weapon slot `slot` (0 or 1).
inline bool getPedWeaponInSlot(int32_t ped, Hash* weapon, int32_t slot) {
    // The number of arguments alone tells this form from the next: leaving out `slot` still
    // compiles and asks for the weapon in hand. In both forms the hash arrives through `weapon`
    // and the result says whether there was one.
    return callNative<bool>(native_hash::getPedWeaponInSlot, ped, weapon, 1, slot, 1);
}
// In-hand form: the weapon the ped holds.
inline bool getPedWeaponInSlot(int32_t ped, Hash* weapon) {
    return callNative<bool>(native_hash::getPedWeaponInSlot, ped, weapon, 0, 0, 0);
}
inline bool native705BE297(Hash weapon) { return callNative<bool>(native_hash::native705BE297, weapon); }
inline bool isPedMounted(int32_t ped) { return callNative<bool>(native_hash::isPedMounted, ped); }
// The slot's bits are taken as a float, not converted: 0x3F800000 reads as 1.0, where an int32_t
// read would give 1065353216.
inline float getPlayerHealth() { return callNative<float>(native_hash::getPlayerHealth, 0); }
inline bool isPedShooting(int32_t ped) { return callNative<bool>(native_hash::isPedShooting, ped); }
inline bool native04D7F336() { return callNative<bool>(native_hash::native04D7F336, 0); }
inline void native43F50A7C(float value) { callNative(native_hash::native43F50A7C, 0, value); }
inline void nativeFECA17CF(float value) { callNative(native_hash::nativeFECA17CF, 0, value); }
inline float getPlayerStamina() { return callNative<float>(native_hash::getPlayerStamina, 0); }
inline bool getPedDamageRecord(int32_t ped, int32_t* detail) {
    // `detail` has to point to a live int32_t, such as damageDetail in CardEffectState; the bool
    // result is separate from what is written there.
    return callNative<bool>(native_hash::getPedDamageRecord, ped, detail);
}
inline void addDeadEye(float amount) { callNative(native_hash::addDeadEye, 0, amount, 0, 0, 1); }
inline bool native4859F1FC(int32_t ped) { return callNative<bool>(native_hash::native4859F1FC, ped, 0); }
// Works on a ped handle, while getPlayerStamina takes none, so the caller has to pass the player's
// own ped for the two to concern the same stamina.
inline void changePedStamina(int32_t ped, float amount) { callNative(native_hash::changePedStamina, ped, amount); }
inline void native535ED460(float value) { callNative(native_hash::native535ED460, 0, value); }
inline int32_t getPlayerGroup() { return callNative<int32_t>(native_hash::getPlayerGroup, 0); }
// The native's own result is dropped, and both numbers arrive through the pointers. They have the
// same type, so swapping them compiles and mixes up the two counts.
inline void getGroupSize(int32_t group, int32_t* first, int32_t* members) {
    callNative(native_hash::getGroupSize, group, first, members);
}
inline bool isPedInCover(int32_t ped) { return callNative<bool>(native_hash::isPedInCover, ped, 1, 1); }
inline bool native57E457CD(int32_t ped) { return callNative<bool>(native_hash::native57E457CD, ped); }
inline bool nativeC5286FFC(int32_t ped) { return callNative<bool>(native_hash::nativeC5286FFC, ped); }
// The Dead Eye drain per second while Dead Eye is on (0.0 clears it), and the
// Eagle Eye drain modifier: floats, as the game's own scripts pass them.
inline void nativeB783F759(float value) { callNative(native_hash::nativeB783F759, 0, value); }
inline void nativeE0D6C2A1(float value) { callNative(native_hash::nativeE0D6C2A1, 0, value); }
inline bool native959383DC(Hash weapon) { return callNative<bool>(native_hash::native959383DC, weapon); }
// The constant has its top bit set, so it has to stay unsigned: it goes out as 0x000000009925C067,
// with the upper half zero as the host expects of 32-bit values.
inline bool nativeFB4891BD(int32_t ped) { return callNative<bool>(native_hash::nativeFB4891BD, ped, 0x9925C067u); }
