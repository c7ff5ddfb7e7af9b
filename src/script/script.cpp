// The script registered with the host, its start-up and its frame loop.
//
// Start-up runs once: seed, prompts, working catalogue, "Cards.dat", vendor
// camp (which waits frame by frame for the vendor's model). Then one pass of
// the frame loop per game frame, in a fixed order; each step is one call with
// the state it needs. Everything that lives across frames and is not a
// documented global is a local of runCardScript.
#include "script/script.h"

#include <cstdlib>
#include <ctime>

#include "camp/camp.h"
#include "cards/cards.h"
#include "effects/effects.h"
#include "host/host_api.h"
#include "host/natives.h"
#include "host/platform.h"
#include "menu/menu.h"
#include "ui/navigation.h"
#include "ui/prompts.h"
#include "ui/text.h"

// [SECTION] Library entry

extern "C" void pluginProcessAttach(void* module) { scriptRegister(module, ScriptMain); }

extern "C" void pluginProcessDetach(void* module) { scriptUnregister(module); }

// [SECTION] Script

void ScriptMain() {
    std::srand(tickCount());
    runCardScript();
}

FrameContext readFrameContext() {
    FrameContext frame;
    frame.playerPed = getPlayerPed();
    frame.playerPosition = getEntityPosition(frame.playerPed);
    frame.playerMount = getPlayerMount();
    return frame;
}

// The globals start as at program start, so that a script started again in
// the same process (a substitute host running several sessions) begins clean.
static void resetScriptGlobals() {
    resetCollection();
    g_menuScreen = MenuScreen::Closed;
    g_columnIndex = 0;
    g_rowIndex = 0;
}

void runCardScript() {
    // Start-up.
    resetScriptGlobals();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    createMenuPrompts();
    AbilityCard catalogue[kCatalogueSize];
    buildWorkingCatalogue(catalogue);
    fixFileFolder();  // the game's folder, for every file call of the run
    AutosaveState autosave;
    loadCards(autosave);
    VendorCamp camp = setUpVendorCamp();

    // State carried from frame to frame (and the autosave's, above).
    MenuState menu;
    bool wheelOverlayHidden = false;
    CardEffectState effects = {};

    for (;;) {
        beginTextFrame();
        const FrameContext frame = readFrameContext();
        updateCampPresence(camp, frame.playerPosition);
        resetMenuPrompts();
        autosaveCards(autosave);
        handleVendorInteraction(frame.playerPed, menu.menuSessionHandle);
        setDeadEyeModeValue(true);
        const bool wheelOverlayShown = drawWheelOverlay(catalogue, wheelOverlayHidden);
        applyCardEffects(frame.playerPed, frame.playerMount, effects);
        runMenuScreens(catalogue, frame.playerPed, autosave, menu, wheelOverlayShown);
        scriptWait(0);
    }
}
