// The game natives the substitute hosts know, by name: the game side of the
// plug-in's bindings. Tests and the world model refer to natives through these.
#pragma once

#include <cstdint>

namespace sim {

namespace hashes {
constexpr uint64_t getPlayerPed = 0x096275889B8E0EE0;
constexpr uint64_t getEntityPosition = 0xA86D5F069399F44D;
constexpr uint64_t getPlayerMount = 0xB48050D326E9A2F3;
constexpr uint64_t getGameTimer = 0x4F67E8ECA7D3F667;
constexpr uint64_t getDistanceBetweenPoints = 0x0BE7F4E3CDBAFB28;
constexpr uint64_t hashName = 0xFD340785ADF8CFB7;
constexpr uint64_t createTextValue = 0xFA925AC00EB830B9;
constexpr uint64_t setTextColor = 0x50A41AD966910F03;
constexpr uint64_t setTextScale = 0x4170B650590B3B00;
constexpr uint64_t setTextCentre = 0xBE5261939FBECB8C;
constexpr uint64_t displayText = 0xD79334A4BB99BAD1;
constexpr uint64_t hasTextureDictLoaded = 0x54D6900929CCF162;
constexpr uint64_t requestTextureDict = 0xC1BA29DF5631B0F8;
constexpr uint64_t drawTexture = 0xC9884ECADE94CB34;
constexpr uint64_t beginPrompt = 0x04F97DE45A519419;
constexpr uint64_t setPromptControl = 0xB5352B7494A08258;
constexpr uint64_t setPromptText = 0x5DD02A8318420DD7;
constexpr uint64_t setPromptCompletionModeA = 0x74C7D7B72ED0D3CF;
constexpr uint64_t setPromptCompletionModeB = 0xCC6656799977741B;
constexpr uint64_t registerPrompt = 0xF7AA2696A22AD8B9;
constexpr uint64_t setPromptEnabled = 0x8A0FB4D03A630D21;
constexpr uint64_t setPromptVisible = 0x71215ACCFDE075EE;
constexpr uint64_t isPromptCompletedA = 0xE0F65F0640EF0617;
constexpr uint64_t isPromptCompletedB = 0x2787CC611D3FACC5;
constexpr uint64_t getPedPromptGroup = 0xB796970BD125FCE8;
constexpr uint64_t setPromptGroup = 0x2F11D3A254169EA4;
constexpr uint64_t disableControl = 0xFE99B66D079CF6BC;
constexpr uint64_t isDisabledControlJustPressed = 0x91AEF906BCA88877;
constexpr uint64_t isControlJustPressed = 0x580417101DDB492F;
constexpr uint64_t isControlActive = 0xF3A21BCD95725A4A;
constexpr uint64_t playSoundFrontend = 0x67C540AA08E4A6F5;
constexpr uint64_t getPlayerMoney = 0x0C02DABFA3B98176;
constexpr uint64_t removePlayerMoney = 0x466BC8769CF26A7A;
constexpr uint64_t native4CC5F2FC = 0x4CC5F2FC1332577F;
constexpr uint64_t native8BC7C1F9 = 0x8BC7C1F929D07BF3;
constexpr uint64_t isUiStateActive = 0x4A123E85D7C4CA0B;
constexpr uint64_t acquireMenuSessionHandle = 0xD9459157EB22C895;
constexpr uint64_t releaseMenuSessionHandle = 0x6095358C4142932A;
constexpr uint64_t startPedScenario = 0x524B54361229154F;
constexpr uint64_t clearPedTasks = 0xAAA34F8A7CB32098;
constexpr uint64_t requestPropSet = 0xF3DE57A46D5585E9;
constexpr uint64_t createPropSet = 0xE65C5CBA95F0E510;
constexpr uint64_t doesPropSetExist = 0x7DDDCF815E650FF5;
constexpr uint64_t deletePropSet = 0x58AC173A55D9D7B4;
constexpr uint64_t requestModel = 0xFA28FE3A6246FC30;
constexpr uint64_t hasModelLoaded = 0x1283B8B89DD5D1B6;
constexpr uint64_t createPed = 0xD49F9B0955C367DE;
constexpr uint64_t native283978A1 = 0x283978A15512B2FE;
constexpr uint64_t native0D06D522 = 0x0D06D522B90E861F;
constexpr uint64_t setPedConfigFlag = 0x1913FE4CBF41C463;
constexpr uint64_t setPedRelationshipGroup = 0xC80A74AC829DDD92;
constexpr uint64_t createBlipAtPoint = 0x554D9D53F696D002;
constexpr uint64_t setBlipSprite = 0x74F74D3207ED525C;
constexpr uint64_t setBlipName = 0x9CB1A1623062F402;
constexpr uint64_t isPlayerTargeting = 0x4605C66E0F935F83;
constexpr uint64_t getPlayerTarget = 0xAE663DDD99C8A670;
constexpr uint64_t nativeCF817691 = 0xCF8176912DDA4EA5;
constexpr uint64_t isEntityModel = 0xC9D55B1A358A5BF7;
constexpr uint64_t isDeadEyeActive = 0xB16223CB7DA965F0;
constexpr uint64_t setAbilitySwitch = 0x7146CF430965927C;
constexpr uint64_t setDeadEyeModeName = 0x5F8E0303C229C84B;
constexpr uint64_t setDeadEyeModeValue = 0x6B5DDFB967E5073D;
constexpr uint64_t damagePed = 0x697157CED63F18D4;
constexpr uint64_t capPedMoveRate = 0x433083750C5E064A;
constexpr uint64_t native9682AF60 = 0x9682AF6050854856;
constexpr uint64_t clearPedDamageRecord = 0x8EF6B7AC68E2F01B;
constexpr uint64_t setDamageTakenMultiplier = 0x1B1E2A40A65B8521;
constexpr uint64_t setDamageDealtMultiplier = 0x94D529F7B73D7A85;
constexpr uint64_t getPedWeaponInSlot = 0x3A87E44BB9A01D54;
constexpr uint64_t native705BE297 = 0x705BE297EEBDB95D;
constexpr uint64_t isPedMounted = 0x460BC76A0E10655E;
constexpr uint64_t getPlayerHealth = 0x0317C947D062854E;
constexpr uint64_t isPedShooting = 0x34616828CD07F1A1;
constexpr uint64_t native04D7F336 = 0x04D7F33640662FA2;
constexpr uint64_t native43F50A7C = 0x43F50A7CD2482156;
constexpr uint64_t nativeFECA17CF = 0xFECA17CF3343694B;
constexpr uint64_t getPlayerStamina = 0x0FF421E467373FCF;
constexpr uint64_t getPedDamageRecord = 0xD75960F6BD9EA49C;
constexpr uint64_t addDeadEye = 0x51345AE20F22C261;
constexpr uint64_t native4859F1FC = 0x4859F1FC66A6278E;
constexpr uint64_t changePedStamina = 0xC3D4B754C0E86B9E;
constexpr uint64_t native535ED460 = 0x535ED4605F89AB6E;
constexpr uint64_t getPlayerGroup = 0x9BAB31815159ABCF;
constexpr uint64_t getGroupSize = 0x8DE69FE35CA09A45;
constexpr uint64_t isPedInCover = 0x60DFD0691A170B88;
constexpr uint64_t native57E457CD = 0x57E457CD2C0FC168;
constexpr uint64_t nativeC5286FFC = 0xC5286FFC176F28A2;
constexpr uint64_t nativeB783F759 = 0xB783F75940B23014;
constexpr uint64_t nativeE0D6C2A1 = 0xE0D6C2A146A5C993;
constexpr uint64_t native959383DC = 0x959383DCD42040DA;
constexpr uint64_t nativeFB4891BD = 0xFB4891BD7578CDC1;
}  // namespace hashes

struct KnownNative {
    uint64_t hash;
    const char* name;
};

constexpr KnownNative kKnownNatives[] = {
    {hashes::getPlayerPed, "getPlayerPed"},
    {hashes::getEntityPosition, "getEntityPosition"},
    {hashes::getPlayerMount, "getPlayerMount"},
    {hashes::getGameTimer, "getGameTimer"},
    {hashes::getDistanceBetweenPoints, "getDistanceBetweenPoints"},
    {hashes::hashName, "hashName"},
    {hashes::createTextValue, "createTextValue"},
    {hashes::setTextColor, "setTextColor"},
    {hashes::setTextScale, "setTextScale"},
    {hashes::setTextCentre, "setTextCentre"},
    {hashes::displayText, "displayText"},
    {hashes::hasTextureDictLoaded, "hasTextureDictLoaded"},
    {hashes::requestTextureDict, "requestTextureDict"},
    {hashes::drawTexture, "drawTexture"},
    {hashes::beginPrompt, "beginPrompt"},
    {hashes::setPromptControl, "setPromptControl"},
    {hashes::setPromptText, "setPromptText"},
    {hashes::setPromptCompletionModeA, "setPromptCompletionModeA"},
    {hashes::setPromptCompletionModeB, "setPromptCompletionModeB"},
    {hashes::registerPrompt, "registerPrompt"},
    {hashes::setPromptEnabled, "setPromptEnabled"},
    {hashes::setPromptVisible, "setPromptVisible"},
    {hashes::isPromptCompletedA, "isPromptCompletedA"},
    {hashes::isPromptCompletedB, "isPromptCompletedB"},
    {hashes::getPedPromptGroup, "getPedPromptGroup"},
    {hashes::setPromptGroup, "setPromptGroup"},
    {hashes::disableControl, "disableControl"},
    {hashes::isDisabledControlJustPressed, "isDisabledControlJustPressed"},
    {hashes::isControlJustPressed, "isControlJustPressed"},
    {hashes::isControlActive, "isControlActive"},
    {hashes::playSoundFrontend, "playSoundFrontend"},
    {hashes::getPlayerMoney, "getPlayerMoney"},
    {hashes::removePlayerMoney, "removePlayerMoney"},
    {hashes::native4CC5F2FC, "native4CC5F2FC"},
    {hashes::native8BC7C1F9, "native8BC7C1F9"},
    {hashes::isUiStateActive, "isUiStateActive"},
    {hashes::acquireMenuSessionHandle, "acquireMenuSessionHandle"},
    {hashes::releaseMenuSessionHandle, "releaseMenuSessionHandle"},
    {hashes::startPedScenario, "startPedScenario"},
    {hashes::clearPedTasks, "clearPedTasks"},
    {hashes::requestPropSet, "requestPropSet"},
    {hashes::createPropSet, "createPropSet"},
    {hashes::doesPropSetExist, "doesPropSetExist"},
    {hashes::deletePropSet, "deletePropSet"},
    {hashes::requestModel, "requestModel"},
    {hashes::hasModelLoaded, "hasModelLoaded"},
    {hashes::createPed, "createPed"},
    {hashes::native283978A1, "native283978A1"},
    {hashes::native0D06D522, "native0D06D522"},
    {hashes::setPedConfigFlag, "setPedConfigFlag"},
    {hashes::setPedRelationshipGroup, "setPedRelationshipGroup"},
    {hashes::createBlipAtPoint, "createBlipAtPoint"},
    {hashes::setBlipSprite, "setBlipSprite"},
    {hashes::setBlipName, "setBlipName"},
    {hashes::isPlayerTargeting, "isPlayerTargeting"},
    {hashes::getPlayerTarget, "getPlayerTarget"},
    {hashes::nativeCF817691, "nativeCF817691"},
    {hashes::isEntityModel, "isEntityModel"},
    {hashes::isDeadEyeActive, "isDeadEyeActive"},
    {hashes::setAbilitySwitch, "setAbilitySwitch"},
    {hashes::setDeadEyeModeName, "setDeadEyeModeName"},
    {hashes::setDeadEyeModeValue, "setDeadEyeModeValue"},
    {hashes::damagePed, "damagePed"},
    {hashes::capPedMoveRate, "capPedMoveRate"},
    {hashes::native9682AF60, "native9682AF60"},
    {hashes::clearPedDamageRecord, "clearPedDamageRecord"},
    {hashes::setDamageTakenMultiplier, "setDamageTakenMultiplier"},
    {hashes::setDamageDealtMultiplier, "setDamageDealtMultiplier"},
    {hashes::getPedWeaponInSlot, "getPedWeaponInSlot"},
    {hashes::native705BE297, "native705BE297"},
    {hashes::isPedMounted, "isPedMounted"},
    {hashes::getPlayerHealth, "getPlayerHealth"},
    {hashes::isPedShooting, "isPedShooting"},
    {hashes::native04D7F336, "native04D7F336"},
    {hashes::native43F50A7C, "native43F50A7C"},
    {hashes::nativeFECA17CF, "nativeFECA17CF"},
    {hashes::getPlayerStamina, "getPlayerStamina"},
    {hashes::getPedDamageRecord, "getPedDamageRecord"},
    {hashes::addDeadEye, "addDeadEye"},
    {hashes::native4859F1FC, "native4859F1FC"},
    {hashes::changePedStamina, "changePedStamina"},
    {hashes::native535ED460, "native535ED460"},
    {hashes::getPlayerGroup, "getPlayerGroup"},
    {hashes::getGroupSize, "getGroupSize"},
    {hashes::isPedInCover, "isPedInCover"},
    {hashes::native57E457CD, "native57E457CD"},
    {hashes::nativeC5286FFC, "nativeC5286FFC"},
    {hashes::nativeB783F759, "nativeB783F759"},
    {hashes::nativeE0D6C2A1, "nativeE0D6C2A1"},
    {hashes::native959383DC, "native959383DC"},
    {hashes::nativeFB4891BD, "nativeFB4891BD"},
};

static_assert(sizeof kKnownNatives / sizeof kKnownNatives[0] == 91, "one row per native");

// The name of a native, or null when the hosts do not know it.
inline const char* nativeName(uint64_t hash) {
    for (const KnownNative& native : kKnownNatives)
        if (native.hash == hash) return native.name;
    return nullptr;
}

}  // namespace sim
