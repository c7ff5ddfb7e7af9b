// A fixture for the ability menu: the plug-in runs through the substitute
// host in the simulated world (tests/world_fixture.h), which answers every
// native as the game does where the menu relies on it: prompts complete only while
// enabled and shown, only through the completion call of their own mode;
// a pressed control completes every enabled prompt bound to it; money is the
// world's. Textures and models are loaded already, and the vendor stands in front
// of the player while the menu is being opened.
//
//   start();                                  // start-up frame (loads "Cards.dat")
//   openMenu();                               // completes "Ability Cards"
//   press("INPUT_FRONTEND_RIGHT");            // for the next frame only
//   press("INPUT_FRONTEND_ACCEPT");           // and every enabled prompt on it
//   int f = step({MenuPrompt::SelectSlot});   // completes Select in frame f
//   EXPECT_TRUE(drewText(f, "RECOVERY ABILITIES"));
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "markup.h"
#include "ui/menu_geometry.h"
#include "world_fixture.h"

using Pages = std::vector<std::string>;  // page titles in drawing order

// Centre x and y of the left side of the selection frame over list cell (column, row).
inline float listFrameX(int column) {
    return kListSelectionFrame[0].x + listColumnDx(column) + kListSelectionFrame[0].width / 2;
}
inline float listFrameY(int row) {
    return kListSelectionFrame[0].y + listRowDy(row) + kListSelectionFrame[0].height / 2;
}

enum class MenuPrompt { Vendor, Next, Previous, Upgrade, Buy, SelectSlot, SelectCard, OpenTiers, Remove, Back, Count };

class MenuTest : public WorldTest {
protected:
    static constexpr int32_t kVendorPed = 4242;
    // What the two HUD-context calls of every menu frame pass.
    static constexpr uint32_t kMenuSceneHash = 0x1C43984E;  // also once more as the menu closes
    static constexpr uint32_t kMenuFrameHash = 0x727F2897;

    int32_t& money = world.money;   // the player's money in cents
    bool wheelOpen = false;         // "INPUT_OPEN_WHEEL_MENU" held and the wheel's screen shown
    bool nextWheelPage = false;     // "INPUT_SELECT_NEXT_WHEEL" active
    // A faulty game that reports completion for a disabled prompt too.
    bool& completesDisabledPrompts = world.promptsCompleteWhileDisabled;

    MenuTest() { addVendor(); }

    // The handle of the session the vendor's menu took, 0 when none.
    int32_t sessionHandle() const { return sessionHandle_; }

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
                handles_[static_cast<int>(world.prompts[handle].mode == sim::PromptMode::A ? MenuPrompt::Upgrade
                                                                                           : MenuPrompt::OpenTiers)] =
                    handle;
        }
        for (int32_t handle : handles_) ASSERT_NE(handle, 0) << "a prompt was not created";
    }

    // Runs one frame in which the given prompts complete (when the game lets
    // them); returns the frame's number.
    int step(std::initializer_list<MenuPrompt> completed = {}) {
        const int frame = host.frame();
        for (MenuPrompt prompt : completed) world.nextCompletedPrompts.insert(handle(prompt));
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
    void press(const char* control) { world.nextPressed.insert(sim::joaat(control)); }

    // Completes "Ability Cards" at the vendor; returns the frame.
    int openMenu() {
        world.targetPed = kVendorPed;
        const int frame = step({MenuPrompt::Vendor});
        world.targetPed = 0;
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

    // The two HUD-context calls that set the game's HUD aside come once each
    // in `frame`, in order, before the page's background.
    void expectHudSetAsideBeforeBackground(int frame) const {
        const std::vector<const sim::Call*> scene = host.callsTo(h::native4CC5F2FC, frame);
        const std::vector<const sim::Call*> menuFrame = host.callsTo(h::native8BC7C1F9, frame);
        ASSERT_EQ(scene.size(), 1u);
        ASSERT_EQ(menuFrame.size(), 1u);
        EXPECT_EQ(scene[0]->u(0), kMenuSceneHash);
        EXPECT_EQ(menuFrame[0]->u(0), kMenuFrameHash);
        EXPECT_LT(scene[0], menuFrame[0]);
        EXPECT_LT(menuFrame[0], spritesIn(frame, "credit_background").at(0));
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
    // Puts the vendor in the world and hands out the menu's session handles.
    void addVendor() {
        sim::WorldPed vendor;
        vendor.handle = kVendorPed;
        vendor.model = sim::nameHash(sim::kVendorModelName);
        world.peds[kVendorPed] = vendor;
        host.answer(h::acquireMenuSessionHandle, [this](const sim::Call&) {
            sessionHandle_ = ++lastSessionHandle_;
            world.sessionHandles.insert(sessionHandle_);
            return sim::Result::ofInt(sessionHandle_);
        });
    }

    void beforeFrame() override {
        world.wheelOpen = wheelOpen;
        if (nextWheelPage) world.pressed.insert(sim::joaat("INPUT_SELECT_NEXT_WHEEL"));
    }

    bool lastFlag(uint64_t native, int frame, MenuPrompt prompt) const {
        bool state = false;
        for (const sim::Call* call : host.callsTo(native, frame))
            if (call->i(0) == handle(prompt)) state = call->b(1);
        return state;
    }

    int32_t handles_[static_cast<int>(MenuPrompt::Count)] = {};
    int32_t sessionHandle_ = 0;
    int32_t lastSessionHandle_ = 9000;
};
