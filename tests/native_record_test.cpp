// Every binding held against the game's public native database
// (sim/host/native_record.h), through the substitute host: each binding is
// called once with sample arguments of its own parameter types, and its one
// native call must go to the hash of its row, with the row's number of
// arguments, each encoded in its slot as the row's type says, and the binding
// must read its result as the row's result type. The record's hashes are
// written out on their own, so a hash changed in the plug-in's list is caught
// here even though the substitute hosts name the natives by that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "host.h"
#include "host/natives.h"
#include "native_record.h"

namespace {

using sim::NativeRecord;
using sim::NativeResultType;
using sim::NativeSignature;
using sim::NativeSlot;

// [SECTION] Driving a binding

// What a binding reads its result as, by the C++ type it returns.
template <typename R>
constexpr NativeResultType readAs() {
    if constexpr (std::is_void_v<R>) return NativeResultType::None;
    else if constexpr (std::is_same_v<R, bool>) return NativeResultType::Bool;
    else if constexpr (std::is_same_v<R, int32_t> || std::is_same_v<R, uint32_t>) return NativeResultType::Whole;
    else if constexpr (std::is_same_v<R, float>) return NativeResultType::Float;
    else if constexpr (std::is_same_v<R, Vec3>) return NativeResultType::Vector3;
    else {
        // A 64-bit value read whole: the text value, the address of the game's text.
        static_assert(std::is_same_v<R, TextValue>, "a result type the record test does not know");
        return NativeResultType::Address;
    }
}

// One binding called once: the call it made and what it read its result as.
struct Driven {
    std::vector<sim::Call> calls;
    NativeResultType readAs = NativeResultType::None;
    std::vector<uint64_t> addressesPassed;  // the out-variables and texts the test handed it
};

// Sample arguments: small whole numbers, everyday floats, a text, the
// address of a variable. Each kind is plainly told from the others once it
// is in a slot.
struct Samples {
    int32_t nextWhole = 3;
    float nextFloat = 0.75f;
    int32_t outWhole = 0;
    uint32_t outHash = 0;
    std::vector<uint64_t>* addresses = nullptr;

    template <typename T>
    T next() {
        if constexpr (std::is_same_v<T, bool>) return true;
        else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) return static_cast<T>(nextWhole++);
        else if constexpr (std::is_same_v<T, float>) return nextFloat += 0.5f;
        else if constexpr (std::is_same_v<T, Vec3>) {
            Vec3 v{next<float>(), next<float>(), next<float>()};
            return v;
        } else if constexpr (std::is_same_v<T, const char*>) {
            static const char kText[] = "sample";
            addresses->push_back(reinterpret_cast<uintptr_t>(kText));
            return kText;
        } else if constexpr (std::is_same_v<T, TextValue>) {
            return createTextValue("sample");  // as the game hands a text value out
        } else if constexpr (std::is_same_v<T, int32_t*>) {
            addresses->push_back(reinterpret_cast<uintptr_t>(&outWhole));
            return &outWhole;
        } else {
            static_assert(std::is_same_v<T, uint32_t*>, "a parameter type the record test does not know");
            addresses->push_back(reinterpret_cast<uintptr_t>(&outHash));
            return &outHash;
        }
    }
};

template <typename R, typename... Args>
Driven drive(R (*binding)(Args...)) {
    sim::Host host;
    Driven driven;
    Samples samples;
    samples.addresses = &driven.addressesPassed;
    // Braces: the samples are drawn in the order of the parameters.
    std::tuple<Args...> args{samples.next<Args>()...};
    host.clearCalls();
    std::apply(binding, args);
    driven.calls = host.calls();
    driven.readAs = readAs<R>();
    return driven;
}

struct Binding {
    const char* name;
    Driven (*run)();
};

#define BINDING(name) {#name, [] { return drive(name); }}

// Every binding of src/host/natives.h; the two with two forms, each form.
const Binding kBindings[] = {
    BINDING(getPlayerPed), BINDING(getEntityPosition), BINDING(getPlayerMount), BINDING(getGameTimer),
    BINDING(getDistanceBetweenPoints), BINDING(hashName),
    {"createTextValue", [] { return drive(static_cast<TextValue (*)(const char*)>(createTextValue)); }},
    {"createTextValue", [] { return drive(static_cast<TextValue (*)(TextValue)>(createTextValue)); }},
    BINDING(setTextColor), BINDING(setTextScale), BINDING(displayText),
    BINDING(hasTextureDictLoaded), BINDING(requestTextureDict), BINDING(drawTexture), BINDING(beginPrompt),
    BINDING(setPromptControl), BINDING(setPromptText), BINDING(setPromptCompletionModeA),
    BINDING(setPromptCompletionModeB), BINDING(registerPrompt), BINDING(setPromptEnabled), BINDING(setPromptVisible),
    BINDING(isPromptCompletedA), BINDING(isPromptCompletedB), BINDING(getPedPromptGroup), BINDING(setPromptGroup),
    BINDING(disableControl), BINDING(isDisabledControlJustPressed), BINDING(isControlJustPressed),
    BINDING(isControlActive), BINDING(playSoundFrontend), BINDING(getPlayerMoney), BINDING(removePlayerMoney),
    BINDING(native4CC5F2FC), BINDING(native8BC7C1F9), BINDING(isUiStateActive), BINDING(acquireMenuSessionHandle),
    BINDING(releaseMenuSessionHandle), BINDING(startPedScenario), BINDING(clearPedTasks), BINDING(requestPropSet),
    BINDING(createPropSet), BINDING(doesPropSetExist), BINDING(deletePropSet), BINDING(requestModel),
    BINDING(hasModelLoaded), BINDING(createPed), BINDING(native283978A1), BINDING(native0D06D522),
    BINDING(setPedConfigFlag), BINDING(setPedRelationshipGroup), BINDING(createBlipAtPoint), BINDING(setBlipSprite),
    BINDING(setBlipName), BINDING(isPlayerTargeting), BINDING(getPlayerTarget), BINDING(nativeCF817691),
    BINDING(isEntityModel), BINDING(isDeadEyeActive), BINDING(setAbilitySwitch), BINDING(setDeadEyeModeName),
    BINDING(setDeadEyeModeValue), BINDING(damagePed), BINDING(capPedMoveRate), BINDING(native9682AF60),
    BINDING(clearPedDamageRecord), BINDING(setDamageTakenMultiplier), BINDING(setDamageDealtMultiplier),
    {"getPedWeaponInSlot", [] { return drive(static_cast<bool (*)(int32_t, Hash*, int32_t)>(getPedWeaponInSlot)); }},
    {"getPedWeaponInSlot", [] { return drive(static_cast<bool (*)(int32_t, Hash*)>(getPedWeaponInSlot)); }},
    BINDING(native705BE297), BINDING(isPedMounted), BINDING(getPlayerHealth), BINDING(isPedShooting),
    BINDING(native04D7F336), BINDING(native43F50A7C), BINDING(nativeFECA17CF), BINDING(getPlayerStamina),
    BINDING(getPedDamageRecord), BINDING(addDeadEye), BINDING(native4859F1FC), BINDING(changePedStamina),
    BINDING(native535ED460), BINDING(getPlayerGroup), BINDING(getGroupSize), BINDING(isPedInCover),
    BINDING(native57E457CD), BINDING(nativeC5286FFC), BINDING(nativeB783F759), BINDING(nativeE0D6C2A1),
    BINDING(native959383DC), BINDING(nativeFB4891BD),
};

#undef BINDING

// [SECTION] Holding a call against its row

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

float lowFloat(uint64_t slot) {
    const uint32_t bits = static_cast<uint32_t>(slot);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A float the game would read as meant: 0 or a normal number. A whole number
// in a float's slot reads as a tiny subnormal float (12 as about 1.7e-44).
bool isFloatSlot(uint64_t slot) {
    const int kind = std::fpclassify(lowFloat(slot));
    return (slot >> 32) == 0 && (kind == FP_ZERO || kind == FP_NORMAL);
}

// A whole number: the upper half zero, and not the pattern of an everyday
// float (a float in a whole number's slot reads as a number near 1e9).
bool isWholeSlot(uint64_t slot) {
    const float asFloat = std::fabs(lowFloat(slot));
    const bool everydayFloat = std::fpclassify(asFloat) == FP_NORMAL && asFloat >= 1e-6f && asFloat <= 1e7f;
    return (slot >> 32) == 0 && !everydayFloat;
}

// An address: one the test handed the binding, or one of the program's own
// (on this 64-bit Linux build every address lies above 4 GiB, where no
// 32-bit whole number reaches).
bool isAddressSlot(uint64_t slot, const Driven& driven) {
    for (uint64_t address : driven.addressesPassed)
        if (slot == address) return true;
    return (slot >> 32) != 0;
}

bool slotHolds(NativeSlot type, uint64_t slot, const Driven& driven) {
    switch (type) {
    case NativeSlot::Whole: return isWholeSlot(slot);
    case NativeSlot::Bool: return slot == 0 || slot == 1;
    case NativeSlot::Float: return isFloatSlot(slot);
    case NativeSlot::Address: return isAddressSlot(slot, driven);
    }
    return false;
}

// Whether reading a result as `read` honours the row's type. A result may
// go unread; a BOOL is a 32-bit whole number and may be read as one.
bool readHonours(NativeResultType read, NativeResultType row) {
    if (read == NativeResultType::None || read == row) return true;
    return read == NativeResultType::Whole && row == NativeResultType::Bool;
}

// What disagrees between the bindings and `record`, one line each; empty
// when every binding agrees with its row and every row has its binding.
std::vector<std::string> disagreements(const std::vector<NativeRecord>& record) {
    std::vector<std::string> found;
    auto rowOf = [&](const std::string& binding) -> const NativeRecord* {
        for (const NativeRecord& row : record)
            if (binding == row.binding) return &row;
        return nullptr;
    };
    for (const Binding& binding : kBindings) {
        const std::string name = binding.name;
        const NativeRecord* row = rowOf(name);
        if (!row) {
            found.push_back(name + ": no row in the record");
            continue;
        }
        NativeSignature signature;
        std::string problem;
        if (!sim::readNativeSignature(*row, signature, problem)) {
            found.push_back(name + ": the record's " + problem + " is not a type of the database");
            continue;
        }
        const Driven driven = binding.run();
        if (driven.calls.size() != 1) {
            found.push_back(name + ": made " + std::to_string(driven.calls.size()) + " native calls, not one");
            continue;
        }
        const sim::Call* call = &driven.calls[0];
        if (call->hash != row->hash) {
            found.push_back(name + ": calls " + hex(call->hash) + ", the record has " + hex(row->hash) + " (" +
                            row->name + ")");
            continue;
        }
        const bool countOk = signature.variadic ? call->argc >= signature.parameters : call->argc == signature.parameters;
        if (!countOk) {
            found.push_back(name + ": " + std::to_string(call->argc) + " arguments, " + row->name + " takes " +
                            std::to_string(signature.parameters) + (signature.variadic ? " or more" : ""));
            continue;
        }
        for (int n = 0; n < signature.parameters; ++n)
            if (!slotHolds(signature.slots[n], call->raw(n), driven))
                found.push_back(name + ": argument " + std::to_string(n + 1) + " is " + hex(call->raw(n)) + ", " +
                                row->name + " takes " + sim::nativeSlotName(signature.slots[n]) + " there");
        if (!readHonours(driven.readAs, signature.result))
            found.push_back(name + ": reads its result as " + sim::nativeResultTypeName(driven.readAs) + ", " +
                            row->name + " returns " + sim::nativeResultTypeName(signature.result));
    }
    // Every row is some binding's.
    for (const NativeRecord& row : record) {
        bool bound = false;
        for (const Binding& binding : kBindings) bound |= std::string(binding.name) == row.binding;
        if (!bound) found.push_back(std::string(row.binding) + ": a row without a binding");
    }
    return found;
}

std::vector<NativeRecord> theRecord() { return {std::begin(sim::kNativeRecord), std::end(sim::kNativeRecord)}; }

// [SECTION] Tests

TEST(NativeRecordTest, EveryBindingAgreesWithItsRowOfTheGamesRecord) {
    for (const std::string& line : disagreements(theRecord())) ADD_FAILURE() << line;
}

TEST(NativeRecordTest, EveryNativeOfThePlugInsListIsDrivenAndHasOneRow) {
    const char* const listed[] = {
#define ABILITYCARDS_LISTED_NAME(name, hash) #name,
        ABILITYCARDS_NATIVES(ABILITYCARDS_LISTED_NAME)
#undef ABILITYCARDS_LISTED_NAME
    };
    for (const char* name : listed) {
        int rows = 0, driven = 0;
        for (const NativeRecord& row : sim::kNativeRecord) rows += std::string(name) == row.binding;
        for (const Binding& binding : kBindings) driven += std::string(name) == binding.name;
        EXPECT_EQ(rows, 1) << name;
        EXPECT_GE(driven, 1) << name;
    }
    EXPECT_EQ(std::size(sim::kNativeRecord), std::size(listed));
}

TEST(NativeRecordTest, EveryBindingIsANativeOfThePlayedBuildAndNoneDiffersFromItsRow) {
    for (const NativeRecord& row : sim::kNativeRecord) {
        EXPECT_EQ(row.inGame, sim::InGameBuild::Present) << row.binding;
        EXPECT_STREQ(row.differs, "") << row.binding;
    }
    // The newest native the plug-in calls names the oldest build it runs on.
    int needs = 0;
    for (const NativeRecord& row : sim::kNativeRecord) needs = std::max(needs, sim::firstGameBuildOf(row));
    EXPECT_EQ(needs, 1355);
}

// The HUD text family the plug-in drew with before: in the record as the
// game has it since build 1436, and called by no binding.
TEST(NativeRecordTest, TheOldTextNativesAreNullsubsOrGoneAndNoBindingCallsThem) {
    struct Old {
        uint64_t hash;
        sim::InGameBuild inGame;
    };
    const Old olds[] = {
        {0x50A41AD966910F03, sim::InGameBuild::Nullsub},
        {0x4170B650590B3B00, sim::InGameBuild::Gone},
        {0xBE5261939FBECB8C, sim::InGameBuild::Gone},
        {0xD79334A4BB99BAD1, sim::InGameBuild::Nullsub},
    };
    for (const Old& old : olds) {
        const NativeRecord* row = sim::findNativeRecord(old.hash);
        ASSERT_NE(row, nullptr) << hex(old.hash);
        EXPECT_EQ(row->inGame, old.inGame) << row->name;
        EXPECT_STREQ(row->binding, "") << row->name;
#define ABILITYCARDS_NOT_THIS_HASH(binding, bound) EXPECT_NE(uint64_t{bound}, old.hash) << #binding;
        ABILITYCARDS_NATIVES(ABILITYCARDS_NOT_THIS_HASH)
#undef ABILITYCARDS_NOT_THIS_HASH
    }
    EXPECT_EQ(std::size(sim::kNativeRecordNotBound), std::size(olds));
}

// A record changed in one place is told, naming the binding: the test above
// would catch the same change made to the plug-in instead.
struct PlantedFault {
    const char* what;
    const char* binding;
    void (*plant)(NativeRecord& row);
    bool removeRow;
};

const PlantedFault kPlantedFaults[] = {
    {"a row taken out", "isDeadEyeActive", nullptr, true},
    {"a BOOL argument turned float", "setPromptEnabled", [](NativeRecord& r) { r.parameters = "Prompt,float"; }, false},
    {"a BOOL result turned float", "isDeadEyeActive", [](NativeRecord& r) { r.result = "float"; }, false},
    {"a float argument turned int", "nativeB783F759", [](NativeRecord& r) { r.parameters = "Player,int"; }, false},
    {"an int argument turned float", "damagePed", [](NativeRecord& r) { r.parameters = "Ped,float,BOOL,int,Ped"; },
     false},
    {"a pointer turned int", "getPlayerTarget", [](NativeRecord& r) { r.parameters = "Player,int"; }, false},
    {"a float result turned int", "getPlayerHealth", [](NativeRecord& r) { r.result = "int"; }, false},
    {"an argument fewer", "clearPedTasks", [](NativeRecord& r) { r.parameters = "Ped,BOOL"; }, false},
    {"a hash changed by one", "getGameTimer", [](NativeRecord& r) { r.hash += 1; }, false},
    {"a type the database has not", "setTextScale", [](NativeRecord& r) { r.parameters = "float,double"; }, false},
};

TEST(NativeRecordTest, APlantedFaultInTheRecordIsToldByItsBinding) {
    for (const PlantedFault& fault : kPlantedFaults) {
        std::vector<NativeRecord> record = theRecord();
        for (auto row = record.begin(); row != record.end(); ++row) {
            if (std::string(row->binding) != fault.binding) continue;
            if (fault.removeRow) record.erase(row);
            else fault.plant(*row);
            break;
        }
        const std::vector<std::string> found = disagreements(record);
        ASSERT_FALSE(found.empty()) << fault.what;
        EXPECT_EQ(found[0].rfind(std::string(fault.binding) + ":", 0), 0u) << fault.what << ": " << found[0];
    }
}

}  // namespace
