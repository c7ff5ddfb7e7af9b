// The game's public native database, for every native the plug-in calls: its
// open record of each native's name, parameter types and result, built from
// the game's own scripts (data commit 93ddb03, 2026-01-01). The game's side
// of the bindings: the simulated world knows the natives by these hashes and
// types, not by the plug-in's list (src/host/natives.h), and a test holds
// every binding against these rows (tests/native_record_test.cpp). Then the
// natives the plug-in once called and must not, as the game build the world
// plays (1491.50) has them: nullsubs, or gone from its native table. The
// substitute hosts answer a hash as that build does: a nullsub does nothing,
// and a hash it lacks (gone, or in no row) ends the game as the script hook
// does ("FATAL: Can't find native 0x...").
//
// Columns: the plug-in's binding, the hash, the database's name, its
// parameter types (comma-separated, in order; a trailing comma: more
// arguments follow, see the notes), its result type, its notes (unused: the
// game's own scripts never call it; variadic: takes more arguments after
// those listed), and where the plug-in deliberately differs from the record
// and why ("" where it does not).
//
// Updating: copy the native's line of the database's export into its row,
// field by field, and run the record's test; docs/developing.md ("Against
// the game's public record") says how.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// [SECTION] The record
#define ABILITYCARDS_NATIVE_RECORD(X) \
    X(getPlayerPed, 0x096275889B8E0EE0, "PLAYER::PLAYER_PED_ID", "", "Ped", "", "") \
    X(getEntityPosition, 0xA86D5F069399F44D, "ENTITY::GET_ENTITY_COORDS", "Entity,BOOL,BOOL", "Vector3", "", "") \
    X(getPlayerMount, 0xB48050D326E9A2F3, "PLAYER::_GET_SADDLE_HORSE_FOR_PLAYER", "Player", "Ped", "", "") \
    X(getGameTimer, 0x4F67E8ECA7D3F667, "MISC::GET_GAME_TIMER", "", "int", "", "") \
    X(getDistanceBetweenPoints, 0x0BE7F4E3CDBAFB28, "MISC::GET_DISTANCE_BETWEEN_COORDS", "float,float,float,float,float,float,BOOL", "float", "", "") \
    X(hashName, 0xFD340785ADF8CFB7, "MISC::GET_HASH_KEY", "const char*", "Hash", "", "") \
    X(createTextValue, 0xFA925AC00EB830B9, "MISC::VAR_STRING", "int,", "const char*", "variadic", "") \
    X(setTextColor, 0x16FA5CE47F184F1E, "UIDEBUG::_BG_SET_TEXT_COLOR", "int,int,int,int", "void", "unused;since build 1355; the database names it in place of _SET_TEXT_COLOR", "") \
    X(setTextScale, 0xA1253A3C870B6843, "UIDEBUG::_BG_SET_TEXT_SCALE", "float,float", "void", "unused;since build 1355; the text scale of the same family as the two around it", "") \
    X(displayText, 0x16794E044C9EFB58, "UIDEBUG::_BG_DISPLAY_TEXT", "const char*,float,float", "void", "unused;since build 1355; the database names it in place of _DISPLAY_TEXT", "") \
    X(hasTextureDictLoaded, 0x54D6900929CCF162, "TXD::HAS_STREAMED_TEXTURE_DICT_LOADED", "const char*", "BOOL", "", "") \
    X(requestTextureDict, 0xC1BA29DF5631B0F8, "TXD::REQUEST_STREAMED_TEXTURE_DICT", "const char*,BOOL", "void", "", "") \
    X(drawTexture, 0xC9884ECADE94CB34, "GRAPHICS::DRAW_SPRITE", "const char*,const char*,float,float,float,float,float,int,int,int,int,BOOL", "void", "", "") \
    X(beginPrompt, 0x04F97DE45A519419, "HUD::_UI_PROMPT_REGISTER_BEGIN", "", "Prompt", "", "") \
    X(setPromptControl, 0xB5352B7494A08258, "HUD::_UI_PROMPT_SET_CONTROL_ACTION", "Prompt,Hash", "Any", "", "") \
    X(setPromptText, 0x5DD02A8318420DD7, "HUD::_UI_PROMPT_SET_TEXT", "Prompt,const char*", "void", "", "") \
    X(setPromptCompletionModeA, 0x74C7D7B72ED0D3CF, "HUD::_UI_PROMPT_SET_STANDARDIZED_HOLD_MODE", "Prompt,Hash", "void", "", "") \
    X(setPromptCompletionModeB, 0xCC6656799977741B, "HUD::_UI_PROMPT_SET_STANDARD_MODE", "Prompt,BOOL", "void", "", "") \
    X(registerPrompt, 0xF7AA2696A22AD8B9, "HUD::_UI_PROMPT_REGISTER_END", "Prompt", "void", "", "") \
    X(setPromptEnabled, 0x8A0FB4D03A630D21, "HUD::_UI_PROMPT_SET_ENABLED", "Prompt,BOOL", "void", "", "") \
    X(setPromptVisible, 0x71215ACCFDE075EE, "HUD::_UI_PROMPT_SET_VISIBLE", "Prompt,BOOL", "void", "", "") \
    X(isPromptCompletedA, 0xE0F65F0640EF0617, "HUD::_UI_PROMPT_HAS_HOLD_MODE_COMPLETED", "Prompt", "BOOL", "", "") \
    X(isPromptCompletedB, 0x2787CC611D3FACC5, "HUD::_UI_PROMPT_IS_JUST_PRESSED", "Prompt", "BOOL", "", "") \
    X(getPedPromptGroup, 0xB796970BD125FCE8, "HUD::_UI_PROMPT_GET_GROUP_ID_FOR_TARGET_ENTITY", "Entity", "int", "", "") \
    X(setPromptGroup, 0x2F11D3A254169EA4, "HUD::_UI_PROMPT_SET_GROUP", "Prompt,int,int", "void", "", "") \
    X(disableControl, 0xFE99B66D079CF6BC, "PAD::DISABLE_CONTROL_ACTION", "int,Hash,BOOL", "void", "", "") \
    X(isDisabledControlJustPressed, 0x91AEF906BCA88877, "PAD::IS_DISABLED_CONTROL_JUST_PRESSED", "int,Hash", "BOOL", "", "") \
    X(isControlJustPressed, 0x580417101DDB492F, "PAD::IS_CONTROL_JUST_PRESSED", "int,Hash", "BOOL", "", "") \
    X(isControlActive, 0xF3A21BCD95725A4A, "PAD::IS_CONTROL_PRESSED", "int,Hash", "BOOL", "", "") \
    X(playSoundFrontend, 0x67C540AA08E4A6F5, "AUDIO::PLAY_SOUND_FRONTEND", "const char*,const char*,BOOL,Any", "void", "", "") \
    X(getPlayerMoney, 0x0C02DABFA3B98176, "MONEY::_MONEY_GET_CASH_BALANCE", "", "int", "", "") \
    X(removePlayerMoney, 0x466BC8769CF26A7A, "MONEY::_MONEY_DECREMENT_CASH_BALANCE", "int", "BOOL", "", "") \
    X(native4CC5F2FC, 0x4CC5F2FC1332577F, "HUD::_ENABLE_HUD_CONTEXT", "Hash", "void", "", "") \
    X(native8BC7C1F9, 0x8BC7C1F929D07BF3, "HUD::_DISABLE_HUD_CONTEXT", "Hash", "void", "", "") \
    X(isUiStateActive, 0x4A123E85D7C4CA0B, "GRAPHICS::ANIMPOSTFX_IS_RUNNING", "const char*", "BOOL", "", "") \
    X(acquireMenuSessionHandle, 0xD9459157EB22C895, "HUD::_UI_PROMPT_SET_REGISTER_HORIZONTAL_ORIENTATION", "", "int", "", "") \
    X(releaseMenuSessionHandle, 0x6095358C4142932A, "HUD::_UI_PROMPT_CLEAR_HORIZONTAL_ORIENTATION", "int", "void", "", "") \
    X(startPedScenario, 0x524B54361229154F, "TASK::TASK_START_SCENARIO_IN_PLACE_HASH", "Ped,Hash,int,BOOL,Hash,float,BOOL", "void", "", "") \
    X(clearPedTasks, 0xAAA34F8A7CB32098, "TASK::CLEAR_PED_TASKS_IMMEDIATELY", "Ped,BOOL,BOOL", "void", "", "") \
    X(requestPropSet, 0xF3DE57A46D5585E9, "PROPSET::_REQUEST_PROP_SET", "Hash", "BOOL", "", "") \
    X(createPropSet, 0xE65C5CBA95F0E510, "PROPSET::_CREATE_PROP_SET", "Hash,float,float,float,int,float,float,BOOL,BOOL", "PropSet", "", "") \
    X(doesPropSetExist, 0x7DDDCF815E650FF5, "PROPSET::DOES_PROP_SET_EXIST", "PropSet", "BOOL", "", "") \
    X(deletePropSet, 0x58AC173A55D9D7B4, "PROPSET::_DELETE_PROP_SET", "PropSet,BOOL,BOOL", "void", "", "") \
    X(requestModel, 0xFA28FE3A6246FC30, "STREAMING::REQUEST_MODEL", "Hash,BOOL", "void", "", "") \
    X(hasModelLoaded, 0x1283B8B89DD5D1B6, "STREAMING::HAS_MODEL_LOADED", "Hash", "BOOL", "", "") \
    X(createPed, 0xD49F9B0955C367DE, "PED::CREATE_PED", "Hash,float,float,float,float,BOOL,BOOL,BOOL,BOOL", "Ped", "", "") \
    X(native283978A1, 0x283978A15512B2FE, "PED::_SET_RANDOM_OUTFIT_VARIATION", "Ped,BOOL", "void", "", "") \
    X(native0D06D522, 0x0D06D522B90E861F, "ENTITY::SET_ENTITY_CAN_BE_DAMAGED", "Entity,BOOL", "void", "", "") \
    X(setPedConfigFlag, 0x1913FE4CBF41C463, "PED::SET_PED_CONFIG_FLAG", "Ped,int,BOOL", "void", "", "") \
    X(setPedRelationshipGroup, 0xC80A74AC829DDD92, "PED::SET_PED_RELATIONSHIP_GROUP_HASH", "Ped,Hash", "void", "", "") \
    X(createBlipAtPoint, 0x554D9D53F696D002, "MAP::BLIP_ADD_FOR_COORDS", "Hash,float,float,float", "Blip", "", "") \
    X(setBlipSprite, 0x74F74D3207ED525C, "MAP::SET_BLIP_SPRITE", "Blip,Hash,BOOL", "void", "", "") \
    X(setBlipName, 0x9CB1A1623062F402, "MAP::_SET_BLIP_NAME", "Blip,const char*", "void", "", "") \
    X(isPlayerTargeting, 0x4605C66E0F935F83, "PLAYER::IS_PLAYER_TARGETTING_ANYTHING", "Player", "BOOL", "", "") \
    X(getPlayerTarget, 0xAE663DDD99C8A670, "PLAYER::GET_PLAYER_TARGET_ENTITY", "Player,Entity*", "BOOL", "", "") \
    X(nativeCF817691, 0xCF8176912DDA4EA5, "ENTITY::IS_ENTITY_A_PED", "Entity", "BOOL", "", "") \
    X(isEntityModel, 0xC9D55B1A358A5BF7, "PED::IS_PED_MODEL", "Ped,Hash", "BOOL", "", "") \
    X(isDeadEyeActive, 0xB16223CB7DA965F0, "PLAYER::_IS_SPECIAL_ABILITY_ACTIVE", "Player", "BOOL", "", "") \
    X(setAbilitySwitch, 0x7146CF430965927C, "PLAYER::_SET_LOCAL_PLAYER_PERSONA_ABILITY_FLAG", "int,BOOL", "void", "", "") \
    X(setDeadEyeModeName, 0x5F8E0303C229C84B, "PLAYER::_SET_LOCKON_FOCUS_FIRE_VFX", "Player,const char*", "void", "", "") \
    X(setDeadEyeModeValue, 0x6B5DDFB967E5073D, "PLAYER::_SET_DEADEYE_TAGGING_ENABLED", "Player,BOOL", "void", "", "") \
    X(damagePed, 0x697157CED63F18D4, "PED::APPLY_DAMAGE_TO_PED", "Ped,int,BOOL,int,Ped", "void", "", "") \
    X(capPedMoveRate, 0x433083750C5E064A, "PED::SET_PED_MAX_MOVE_BLEND_RATIO", "Ped,float", "void", "", "") \
    X(native9682AF60, 0x9682AF6050854856, "MISC::SET_TIME_SCALE", "float", "void", "", "") \
    X(clearPedDamageRecord, 0x8EF6B7AC68E2F01B, "PED::CLEAR_PED_LAST_DAMAGE_BONE", "Ped", "void", "", "") \
    X(setDamageTakenMultiplier, 0x1B1E2A40A65B8521, "PED::SET_AI_WEAPON_DAMAGE_MODIFIER", "float", "void", "", "") \
    X(setDamageDealtMultiplier, 0x94D529F7B73D7A85, "PLAYER::SET_PLAYER_WEAPON_DAMAGE_MODIFIER", "Player,float", "void", "", "") \
    X(getPedWeaponInSlot, 0x3A87E44BB9A01D54, "WEAPON::GET_CURRENT_PED_WEAPON", "Ped,Hash*,BOOL,int,BOOL", "BOOL", "", "") \
    X(native705BE297, 0x705BE297EEBDB95D, "WEAPON::IS_WEAPON_A_GUN", "Hash", "BOOL", "", "") \
    X(isPedMounted, 0x460BC76A0E10655E, "PED::IS_PED_ON_MOUNT", "Ped", "BOOL", "", "") \
    X(getPlayerHealth, 0x0317C947D062854E, "PLAYER::_GET_PLAYER_HEALTH", "Player", "float", "", "") \
    X(isPedShooting, 0x34616828CD07F1A1, "PED::IS_PED_SHOOTING", "Ped", "BOOL", "", "") \
    X(native04D7F336, 0x04D7F33640662FA2, "PLAYER::_IS_PLAYER_IN_SCOPE", "Player", "BOOL", "", "") \
    X(native43F50A7C, 0x43F50A7CD2482156, "PLAYER::_SET_PLAYER_LASSO_DAMAGE_PER_SECOND", "Player,float", "void", "", "") \
    X(nativeFECA17CF, 0xFECA17CF3343694B, "PLAYER::SET_PLAYER_STAMINA_RECHARGE_MULTIPLIER", "Player,float", "void", "", "") \
    X(getPlayerStamina, 0x0FF421E467373FCF, "PLAYER::_GET_PLAYER_STAMINA", "Player", "float", "", "") \
    X(getPedDamageRecord, 0xD75960F6BD9EA49C, "PED::GET_PED_LAST_DAMAGE_BONE", "Ped,int*", "BOOL", "", "") \
    X(addDeadEye, 0x51345AE20F22C261, "PLAYER::_SPECIAL_ABILITY_RESTORE_BY_AMOUNT", "Player,float,int,int,int", "void", "", "") \
    X(native4859F1FC, 0x4859F1FC66A6278E, "PED::IS_PED_IN_COMBAT", "Ped,Ped", "BOOL", "", "") \
    X(changePedStamina, 0xC3D4B754C0E86B9E, "PED::_CHANGE_PED_STAMINA", "Ped,float", "BOOL", "", "") \
    X(native535ED460, 0x535ED4605F89AB6E, "PLAYER::_SET_PLAYER_HEALTH_RECHARGE_TIME_MODIFIER", "Player,float", "void", "", "") \
    X(getPlayerGroup, 0x9BAB31815159ABCF, "PLAYER::GET_PLAYER_GROUP", "Player", "int", "", "") \
    X(getGroupSize, 0x8DE69FE35CA09A45, "PED::GET_GROUP_SIZE", "int,BOOL*,int*", "void", "", "") \
    X(isPedInCover, 0x60DFD0691A170B88, "PED::IS_PED_IN_COVER", "Ped,BOOL,BOOL", "BOOL", "", "") \
    X(native57E457CD, 0x57E457CD2C0FC168, "TASK::IS_PED_SPRINTING", "Ped", "BOOL", "", "") \
    X(nativeC5286FFC, 0xC5286FFC176F28A2, "TASK::IS_PED_RUNNING", "Ped", "BOOL", "", "") \
    X(nativeB783F759, 0xB783F75940B23014, "PLAYER::_SET_SPECIAL_ABILITY_DURATION_COST", "Player,float", "void", "", "") \
    X(nativeE0D6C2A1, 0xE0D6C2A146A5C993, "PLAYER::_EAGLE_EYE_SET_DRAIN_RATE_MODIFIER", "Player,float", "void", "", "") \
    X(native959383DC, 0x959383DCD42040DA, "WEAPON::IS_WEAPON_MELEE_WEAPON", "Hash", "BOOL", "", "") \
    X(nativeFB4891BD, 0xFB4891BD7578CDC1, "PED::_IS_META_PED_USING_COMPONENT", "Ped,Hash", "BOOL", "", "")

// The database's hashes, by the plug-in's binding names (game_native::getPlayerPed).
namespace game_native {
#define ABILITYCARDS_GAME_NATIVE_HASH(binding, hash, name, parameters, result, notes, differs) \
    constexpr uint64_t binding = hash;
ABILITYCARDS_NATIVE_RECORD(ABILITYCARDS_GAME_NATIVE_HASH)
#undef ABILITYCARDS_GAME_NATIVE_HASH
}  // namespace game_native

// What the game build the world plays (1491.50) has at a row's hash.
enum class InGameBuild : int32_t {
    Present,  // the native, doing what its name says
    Nullsub,  // still in the native table, does nothing and returns nothing
    Gone,     // not in the native table: the script hook ends the game on a call
};

// The build the world plays: the latest, which the record describes.
constexpr const char* kPlayedGameBuild = "1491.50";

struct NativeRecord {
    const char* binding;
    uint64_t hash;
    const char* name;        // the database's name ("PLAYER::PLAYER_PED_ID")
    const char* parameters;  // "Player,float"
    const char* result;      // "void", "BOOL", "Vector3", ...
    const char* notes;       // "since build N" names the first build that has it
    const char* differs;     // where the plug-in deliberately differs, and why; "" nowhere
    InGameBuild inGame = InGameBuild::Present;
};

constexpr NativeRecord kNativeRecord[] = {
#define ABILITYCARDS_NATIVE_RECORD_ROW(binding, hash, name, parameters, result, notes, differs) \
    {#binding, hash, name, parameters, result, notes, differs},
    ABILITYCARDS_NATIVE_RECORD(ABILITYCARDS_NATIVE_RECORD_ROW)
#undef ABILITYCARDS_NATIVE_RECORD_ROW
};

// The HUD text natives the plug-in drew with before the family above, as the
// game has them since build 1436; no binding calls them.
constexpr NativeRecord kNativeRecordNotBound[] = {
    {"", 0x50A41AD966910F03, "HUD::_SET_TEXT_COLOR", "int,int,int,int", "void", "unused;nullsub since build 1436", "",
     InGameBuild::Nullsub},
    {"", 0x4170B650590B3B00, "HUD::SET_TEXT_SCALE", "float,float", "void",
     "removed from the database at its update to game build 1436", "", InGameBuild::Gone},
    {"", 0xBE5261939FBECB8C, "HUD::SET_TEXT_CENTRE", "BOOL", "void",
     "removed from the database at its update to game build 1436", "", InGameBuild::Gone},
    {"", 0xD79334A4BB99BAD1, "HUD::_DISPLAY_TEXT", "const char*,float,float", "void", "unused;nullsub since build 1436",
     "", InGameBuild::Nullsub},
};

// [SECTION] Types, as the slots carry them

// How one argument travels in its 64-bit slot.
enum class NativeSlot : int32_t {
    Whole,    // int, Hash, a handle (Ped, Player, Entity, Prompt, Blip, PropSet, Any): the low 32 bits
    Bool,     // BOOL: a whole number, 0 or 1
    Float,    // float: its 32-bit pattern in the low half
    Address,  // const char*, T*: an address
};

// How the result comes back in the first slot(s).
enum class NativeResultType : int32_t { None, Whole, Bool, Float, Vector3, Address };

constexpr int kMaxNativeParameters = 16;

struct NativeSignature {
    int parameters = 0;  // listed parameters
    NativeSlot slots[kMaxNativeParameters] = {};
    bool variadic = false;  // more arguments may follow the listed ones
    NativeResultType result = NativeResultType::None;
};

// Reads a row's types. False, with the word it does not know in `problem`,
// for a type that is not one of the database's.
bool readNativeSignature(const NativeRecord& row, NativeSignature& signature, std::string& problem);

// The row of a hash, bound or not, or null.
const NativeRecord* findNativeRecord(uint64_t hash);

// The first game build that has the native of a row, from its notes ("since
// build 1355"); 0 when the notes name none (the native is older than the
// record's history).
int firstGameBuildOf(const NativeRecord& row);

const char* nativeSlotName(NativeSlot slot);
const char* nativeResultTypeName(NativeResultType type);

}  // namespace sim
