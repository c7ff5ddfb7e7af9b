// A fixture for the ability menu: the plug-in runs through the substitute
// host with a game that behaves like the real one where the menu relies on
// it. Prompts get distinct handles and are known by their labels; a test
// completes a prompt or presses a control for one frame, and a prompt
// completes only while it is enabled, and only through the completion call
// of its own mode. As in the game, a pressed control also completes every
// enabled prompt bound to it (Accept: Upgrade, Buy and both Selects). Money
// is a number that the money natives read and take. The vendor stands in
// front of the player while `targetingVendor` is set.
//
//   start();                                  // start-up frame (loads "Cards.dat")
//   openMenu();                               // completes "Ability Cards"
//   press("INPUT_FRONTEND_RIGHT");            // for the next frame only
//   press("INPUT_FRONTEND_ACCEPT");           // and every enabled prompt on it
//   int f = step({MenuPrompt::SelectSlot});   // completes Select in frame f
//   EXPECT_TRUE(drewText(f, "RECOVERY ABILITIES"));
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "markup.h"
#include "plugin_fixture.h"
#include "world.h"

using Pages = std::vector<std::string>;  // page titles in drawing order

// Centre x and y of the left side of the selection frame over list cell (column, row).
inline float listFrameX(int column) { return 0.397f + 0.09f * column + 0.015f / 2; }
inline float listFrameY(int row) { return 0.1335f + 0.2f * row + 0.175f / 2; }

enum class MenuPrompt { Vendor, Next, Previous, Upgrade, Buy, SelectSlot, SelectCard, OpenTiers, Remove, Back, Count };

class MenuTest : public PluginTest {
protected:
    static constexpr int32_t kPlayerPed = 77;
    static constexpr int32_t kVendorPed = 4242;
    static constexpr int32_t kSessionHandle = 9001;

    int32_t money = 0;              // the player's money in cents
    bool targetingVendor = false;   // the player targets a ped of the vendor's model
    bool wheelOpen = false;         // "INPUT_OPEN_WHEEL_MENU" active and "WheelHUDIn" reported
    bool nextWheelPage = false;     // "INPUT_SELECT_NEXT_WHEEL" active
    // A faulty game that reports completion for a disabled prompt too.
    bool completesDisabledPrompts = false;

    MenuTest() {
        using sim::Call;
        using sim::Result;
        host.answer(h::getPlayerPed, Result::ofInt(kPlayerPed));
        host.answer(h::beginPrompt, [this](const Call&) { return Result::ofInt(++lastPromptHandle_); });
        host.answer(h::setPromptCompletionModeA, [this](const Call& c) {
            modeA_[c.i(0)] = true;
            return Result::none();
        });
        host.answer(h::setPromptCompletionModeB, [this](const Call& c) {
            modeA_[c.i(0)] = false;
            return Result::none();
        });
        host.answer(h::setPromptControl, [this](const Call& c) {
            control_[c.i(0)] = c.u(1);
            return Result::none();
        });
        host.answer(h::setPromptEnabled, [this](const Call& c) {
            enabled_[c.i(0)] = c.b(1);
            return Result::none();
        });
        host.answer(h::isPromptCompletedA, [this](const Call& c) { return Result::ofBool(completes(c, true)); });
        host.answer(h::isPromptCompletedB, [this](const Call& c) { return Result::ofBool(completes(c, false)); });

        auto pressed = [this](const Call& c) { return Result::ofBool(presses_.count({c.frame, c.u(1)}) > 0); };
        host.answer(h::isDisabledControlJustPressed, pressed);
        host.answer(h::isControlJustPressed, pressed);

        host.answer(h::getPlayerMoney, [this](const Call&) { return Result::ofInt(money); });
        host.answer(h::removePlayerMoney, [this](const Call& c) {
            money -= c.i(0);
            return Result::none();
        });

        host.answer(h::isPlayerTargeting, [this](const Call&) { return Result::ofBool(targetingVendor); });
        host.answer(h::getPlayerTarget, [](const Call& c) {
            c.writeInt(1, kVendorPed);
            return Result::ofBool(true);
        });
        host.answer(h::nativeCF817691, Result::ofBool(true));
        host.answer(h::isEntityModel, [](const Call& c) { return Result::ofBool(c.i(0) == kVendorPed); });
        host.answer(h::acquireMenuSessionHandle, Result::ofInt(kSessionHandle));

        host.answer(h::isControlActive, [this](const Call& c) {
            if (c.u(1) == sim::joaat("INPUT_OPEN_WHEEL_MENU")) return Result::ofBool(wheelOpen);
            if (c.u(1) == sim::joaat("INPUT_SELECT_NEXT_WHEEL")) return Result::ofBool(nextWheelPage);
            return Result::ofBool(false);
        });
        host.answer(h::isUiStateActive,
                    [this](const Call& c) { return Result::ofBool(wheelOpen && c.s(0) == "WheelHUDIn"); });
    }

    // [SECTION] Running

    // The start-up frame; learns the prompts' handles from their labels.
    void start() {
        host.runFrames(1);
        static const std::pair<const char*, MenuPrompt> kByLabel[] = {
            {"Ability Cards", MenuPrompt::Vendor}, {"Next", MenuPrompt::Next},
            {"Previous", MenuPrompt::Previous},    {"Buy", MenuPrompt::Buy},
            {"Remove", MenuPrompt::Remove},        {"Back", MenuPrompt::Back},
        };
        int selects = 0;
        for (const sim::Call* call : host.callsTo(h::setPromptText)) {
            const std::string& label = call->s(1);
            const int32_t handle = call->i(0);
            for (const auto& entry : kByLabel)
                if (label == entry.first) handles_[static_cast<int>(entry.second)] = handle;
            // Two prompts read "Select": the loadout's comes first, the lists' second.
            if (label == "Select")
                handles_[static_cast<int>(selects++ == 0 ? MenuPrompt::SelectSlot : MenuPrompt::SelectCard)] =
                    handle;
            // Two read "Upgrade": the one that buys a tier completes in mode A.
            if (label == "Upgrade")
                handles_[static_cast<int>(modeA_[handle] ? MenuPrompt::Upgrade : MenuPrompt::OpenTiers)] = handle;
        }
        for (int32_t handle : handles_) ASSERT_NE(handle, 0) << "a prompt was not created";
    }

    // Runs one frame in which the given prompts complete (when the game lets
    // them); returns the frame's number.
    int step(std::initializer_list<MenuPrompt> completed = {}) {
        const int frame = host.frame();
        for (MenuPrompt prompt : completed) completions_.insert({frame, handle(prompt)});
        host.runFrames(1);
        return frame;
    }

    // Runs n quiet frames; returns the number of the last.
    int idle(int n) {
        host.runFrames(n);
        return host.frame() - 1;
    }

    // The control is reported pressed in the next frame only, and the
    // enabled prompts bound to it complete in that frame.
    void press(const char* control) { presses_.insert({host.frame(), sim::joaat(control)}); }

    // Completes "Ability Cards" at the vendor; returns the frame.
    int openMenu() {
        targetingVendor = true;
        const int frame = step({MenuPrompt::Vendor});
        targetingVendor = false;
        return frame;
    }

    // One frame with the control pressed; returns the frame.
    int pressed(const char* control, std::initializer_list<MenuPrompt> completed = {}) {
        press(control);
        return step(completed);
    }

    // Starts, opens the menu, moves to loadout slot `slot` (0: Dead Eye) and
    // completes Select; returns the frame in which its list is first drawn.
    int openListOfSlot(int slot) {
        start();
        openMenu();
        for (int i = 0; i < slot; ++i) pressed("INPUT_FRONTEND_RIGHT");
        return step({MenuPrompt::SelectSlot});
    }

    // Lets the 1000 ms pause after an honoured Back run out.
    void waitOutBackPause() { gameTime += 1000; }

    // [SECTION] Prompts

    int32_t handle(MenuPrompt prompt) const { return handles_[static_cast<int>(prompt)]; }

    // The last enable and show state the frame left on the prompt.
    bool enabledIn(int frame, MenuPrompt prompt) const { return lastFlag(h::setPromptEnabled, frame, prompt); }
    bool shownIn(int frame, MenuPrompt prompt) const { return lastFlag(h::setPromptVisible, frame, prompt); }

    // [SECTION] What was drawn

    // The texts drawn in a frame, without their font markup, in order.
    std::vector<std::string> textsIn(int frame) const {
        std::vector<std::string> texts;
        for (const sim::Call* call : host.callsTo(h::displayText, frame)) {
            texts.push_back(sim::stripMarkup(call->s(0)));
        }
        return texts;
    }

    bool drewText(int frame, const std::string& text) const {
        for (const std::string& drawn : textsIn(frame))
            if (drawn == text) return true;
        return false;
    }

    // The display call that drew `text` in the frame, or null.
    const sim::Call* textCall(int frame, const std::string& text) const {
        const std::vector<std::string> texts = textsIn(frame);
        const std::vector<const sim::Call*> calls = host.callsTo(h::displayText, frame);
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return calls[i];
        return nullptr;
    }

    // The page titles drawn in a frame, in order.
    std::vector<std::string> pagesIn(int frame) const {
        static const char* const kTitles[] = {"ABILITY LOADOUT",  "CARD TIERS",         "DEAD EYE ABILITIES",
                                              "COMBAT ABILITIES", "RECOVERY ABILITIES", "DEFENSE ABILITIES"};
        std::vector<std::string> pages;
        for (const std::string& text : textsIn(frame))
            for (const char* title : kTitles)
                if (text == title) pages.push_back(title);
        return pages;
    }

    // The sprites of one texture drawn in a frame (placed by their centres).
    std::vector<const sim::Call*> spritesIn(int frame, const std::string& texture) const {
        std::vector<const sim::Call*> found;
        for (const sim::Call* call : host.callsTo(h::drawTexture, frame))
            if (call->s(1) == texture) found.push_back(call);
        return found;
    }

    // The sounds played in a frame.
    std::vector<std::string> soundsIn(int frame) const {
        std::vector<std::string> sounds;
        for (const sim::Call* call : host.callsTo(h::playSoundFrontend, frame)) sounds.push_back(call->s(0));
        return sounds;
    }

    int moneyTakenIn(int frame) const {
        int taken = 0;
        for (const sim::Call* call : host.callsTo(h::removePlayerMoney, frame)) taken += call->i(0);
        return taken;
    }

    // The 44 numbers of "Cards.dat" (tiers 0..39, then slots 0..3).
    std::vector<int> savedNumbers() const {
        std::vector<int> numbers;
        std::istringstream in(readSave());
        for (int value; in >> value;) numbers.push_back(value);
        return numbers;
    }

    // The four slots of "Cards.dat".
    std::vector<int> savedSlots() const {
        const std::vector<int> numbers = savedNumbers();
        return std::vector<int>(numbers.begin() + kCatalogueSize, numbers.end());
    }

    // A save that owns the given cards at the given tiers and equips `slots`.
    void writeCollection(std::initializer_list<std::pair<int, int>> tiers, const int (&slots)[4]) {
        int allTiers[40] = {};
        for (const auto& entry : tiers) allTiers[entry.first] = entry.second;
        writeSave(saveText(allTiers, slots));
    }

private:
    bool completes(const sim::Call& call, bool modeA) {
        const int32_t prompt = call.i(0);
        const auto control = control_.find(prompt);
        const bool pressed = control != control_.end() && presses_.count({call.frame, control->second}) > 0;
        if (!completions_.count({call.frame, prompt}) && !pressed) return false;
        if (modeA_[prompt] != modeA) return false;
        return enabled_[prompt] || completesDisabledPrompts;
    }

    bool lastFlag(uint64_t native, int frame, MenuPrompt prompt) const {
        bool state = false;
        for (const sim::Call* call : host.callsTo(native, frame))
            if (call->i(0) == handle(prompt)) state = call->b(1);
        return state;
    }

    int32_t lastPromptHandle_ = 100;
    int32_t handles_[static_cast<int>(MenuPrompt::Count)] = {};
    std::map<int32_t, bool> modeA_;
    std::map<int32_t, bool> enabled_;
    std::map<int32_t, uint32_t> control_;  // prompt -> control hash
    std::set<std::pair<int, int32_t>> completions_;  // (frame, prompt)
    std::set<std::pair<int, uint32_t>> presses_;     // (frame, control hash)
};
