// The native call layer: argument slots and result reading, through the
// substitute host's recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host.h"
#include "host/natives.h"

namespace {

// The expected slot for a float: its bits unchanged in the low half, zeros above. 1.5f gives
// 0x000000003FC00000. Copying the bytes avoids a numeric conversion, which would give 1.
uint64_t floatSlot(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Native calls outside any script: the recorder works from the test's own stack.
struct NativeCallTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so recorded calls and answers do not carry
    // over from one to the next.
    sim::Host host;
};

// The call is a plain function pointer, so its lambda can capture nothing and each row spells out
// its own arguments.
struct ArgCase {
    const char* what;
    void (*call)();
    int slotIndex;
    uint64_t expected;
};

// Negative ints must not spread their sign into the upper half: -20 is 0xFFFFFFEC with zeros above
// it. Several rows look at a slot the caller did not supply, such as the 1.5 in capPedMoveRate(3),
// and so pin constants that the binding adds itself.
const ArgCase kArgCases[] = {
    {"-1 is zero-extended", [] { startPedScenario(7, 0x1234u); }, 2, 0x00000000FFFFFFFFull},
    {"negative int", [] { damagePed(1, -20); }, 1, 0x00000000FFFFFFECull},
    {"int minimum", [] { removePlayerMoney(INT32_MIN); }, 0, 0x0000000080000000ull},
    {"hash with the top bit set", [] { nativeFB4891BD(5); }, 1, 0x000000009925C067ull},
    {"bool true", [] { setAbilitySwitch(14, true); }, 1, 1},
    {"bool false", [] { setAbilitySwitch(14, false); }, 1, 0},
    {"float 1.5", [] { capPedMoveRate(3); }, 1, floatSlot(1.5f)},
    {"float 0.0 in the scenario call", [] { startPedScenario(7, 0x1234u); }, 5, 0},
    {"negative float", [] { changePedStamina(2, -10.0f); }, 1, floatSlot(-10.0f)},
    {"Vec3 as three float slots, x", [] { createPed(1, Vec3{1.5f, -2.25f, 3.0f}, 90.0f); }, 1, floatSlot(1.5f)},
    {"Vec3 as three float slots, y", [] { createPed(1, Vec3{1.5f, -2.25f, 3.0f}, 90.0f); }, 2, floatSlot(-2.25f)},
    {"Vec3 as three float slots, z", [] { createPed(1, Vec3{1.5f, -2.25f, 3.0f}, 90.0f); }, 3, floatSlot(3.0f)},
    {"heading after the position", [] { createPed(1, Vec3{1.5f, -2.25f, 3.0f}, 90.0f); }, 4, floatSlot(90.0f)},
};

TEST_F(NativeCallTest, ArgumentsTakeOneSlotEachWithTheirEncoding) {
    for (const ArgCase& c : kArgCases) {
        // Emptying the recorder makes each row's call number 0. The size check is an ASSERT
        // because reading calls()[0] from an empty list would be undefined.
        host.clearCalls();
        c.call();
        ASSERT_EQ(host.calls().size(), 1u) << c.what;
        EXPECT_EQ(host.calls()[0].raw(c.slotIndex), c.expected) << c.what;
    }
}

TEST_F(NativeCallTest, StringsArePassedAsTextNeverHashed) {
    isUiStateActive("WheelHUDIn");
    requestTextureDict("ability_cards");
    playSoundFrontend("NAV_LEFT", "PAUSE_MENU_SOUNDSET");
    setDeadEyeModeName("focusfire");

    ASSERT_EQ(host.calls().size(), 4u);
    EXPECT_EQ(host.calls()[0].hash, native_hash::isUiStateActive);
    EXPECT_EQ(host.calls()[0].s(0), "WheelHUDIn");
    EXPECT_EQ(host.calls()[1].s(0), "ability_cards");
    EXPECT_EQ(host.calls()[1].raw(1), 0u);
    EXPECT_EQ(host.calls()[2].s(0), "NAV_LEFT");
    EXPECT_EQ(host.calls()[2].s(1), "PAUSE_MENU_SOUNDSET");
    EXPECT_EQ(host.calls()[3].raw(0), 0u);
    EXPECT_EQ(host.calls()[3].s(1), "focusfire");
    // Hashing a text on the way would show up as a native call of its own.
    for (const sim::Call& call : host.calls()) EXPECT_NE(call.hash, native_hash::hashName);
}

TEST_F(NativeCallTest, ResultsAreReadFromTheFirstSlots) {
    // A bool is true for any non-zero value in its low 32 bits.
    host.answer(native_hash::isDeadEyeActive, sim::Result::ofInt(2));
    // The answer 2 has its lowest bit clear and is not 1, so neither a test of that bit nor a
    // comparison with 1 would pass.
    EXPECT_TRUE(isDeadEyeActive());
    // Only the upper half is set here, so a read of all 64 bits would wrongly give true.
    host.answer(native_hash::isDeadEyeActive, sim::Result::ofU64(0xFFFFFFFF00000000ull));
    EXPECT_FALSE(isDeadEyeActive());

    // Ints and handles: the low 32 bits, signed.
    host.answer(0x0C02DABFA3B98176, sim::Result::ofU64(0xDEADBEEF00001388ull));
    // 0x1388 is 5000; the 0xDEADBEEF above it must be dropped.
    EXPECT_EQ(getPlayerMoney(), 5000);
    host.answer(0x4F67E8ECA7D3F667, sim::Result::ofInt(-5));
    EXPECT_EQ(getGameTimer(), -5);

    // Floats: the bit pattern of the low half.
    host.answer(0x0FF421E467373FCF, sim::Result::ofFloat(75.5f));
    // Exact equality is right because the bits are copied, not computed.
    EXPECT_EQ(getPlayerStamina(), 75.5f);
    host.answer(0x0317C947D062854E, sim::Result::ofFloat(NAN));
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(getPlayerHealth()));

    // Text values are 64 bits whole.
    host.answer(0xFA925AC00EB830B9, sim::Result::ofU64(0x0123456789ABCDEFull));
    // Cut to 32 bits, this value would lose its 0x01234567 half.
    EXPECT_EQ(createTextValue("x"), 0x0123456789ABCDEFull);

    // Vec3 at byte offsets 0, 8 and 16; the upper halves are not read.
    sim::Result position = sim::Result::ofVec3(1.0f, -2.5f, 43.606f);
    // Fills the unused halves of x and y with noise. A reader that took three packed floats would
    // pick up this noise as y.
    position.slot[0] |= 0xAAAAAAAA00000000ull;
    position.slot[1] |= 0x5555555500000000ull;
    host.answer(0xA86D5F069399F44D, position);
    Vec3 v = getEntityPosition(1);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.5f);
    EXPECT_EQ(v.z, 43.606f);
}

TEST_F(NativeCallTest, OutParametersAreAddressesTheNativeWrites) {
    host.answer(0xAE663DDD99C8A670, [](const sim::Call& call) {
        // Writes through the address held in argument 1, as the game would. The target starts at
        // 0, so 4242 can only have come from here.
        call.writeInt(1, 4242);
        return sim::Result::ofBool(true);
    });
    int32_t target = 0;
    EXPECT_TRUE(getPlayerTarget(&target));
    EXPECT_EQ(target, 4242);
    EXPECT_EQ(host.calls()[0].raw(0), 0u);
    // The slot must hold the caller's own pointer, not the address of a copy inside the binding.
    EXPECT_EQ(host.calls()[0].raw(1), reinterpret_cast<uintptr_t>(&target));
}

// The argument's type picks the form: a C string makes a literal text value, while an existing
// text value is wrapped in a coloured one, with one argument more.
TEST_F(NativeCallTest, TheTwoFormsOfTheOverloadedBindings) {
    TextValue literal = createTextValue("Madam Nazar");
    TextValue coloured = createTextValue(literal);
    const auto& calls = host.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].argc, 3);
    EXPECT_EQ(calls[0].i(0), 10);
    EXPECT_EQ(calls[0].s(1), "LITERAL_STRING");
    EXPECT_EQ(calls[0].s(2), "Madam Nazar");
    EXPECT_EQ(calls[1].argc, 4);
    EXPECT_EQ(calls[1].i(0), 42);
    EXPECT_EQ(calls[1].s(1), "COLOR_STRING");
    EXPECT_EQ(calls[1].raw(2), 0u);
    // The first text value must arrive whole in the last slot, since it is what lets textOf() find
    // the original words through the second.
    EXPECT_EQ(calls[1].raw(3), literal);
    EXPECT_EQ(host.textOf(coloured), "Madam Nazar");

    host.clearCalls();
    Hash weapon = 0;
    getPedWeaponInSlot(9, &weapon, 1);
    getPedWeaponInSlot(9, &weapon);
    ASSERT_EQ(host.calls().size(), 2u);
    // The expected slots 2 to 4 of each form. The caller passes at most one of these three
    // numbers, so the binding has to fill in the rest.
    const uint64_t slotForm[] = {1, 1, 1};
    const uint64_t handForm[] = {0, 0, 0};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(host.calls()[0].raw(2 + n), slotForm[n]);
        EXPECT_EQ(host.calls()[1].raw(2 + n), handForm[n]);
    }
}

}  // namespace
