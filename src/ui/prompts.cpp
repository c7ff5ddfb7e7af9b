// The ten button prompts: created once at start-up in the order of
// kMenuPrompts, each with its control, label and completion mode, and left
// disabled and hidden; reset every frame in the order of kPromptResetOrder.
// The step that offers a prompt enables, shows and polls it itself, with the
// completion call of the prompt's mode (A: vendor, Upgrade, Buy; B: the rest).
#include "ui/prompts.h"

#include <iterator>

#include "host/natives.h"

// Prompt handles: 0 until createMenuPrompts stores what the game returned.
int32_t g_promptVendor = 0;
int32_t g_promptNext = 0;
int32_t g_promptPrevious = 0;
int32_t g_promptUpgrade = 0;
int32_t g_promptBuy = 0;
int32_t g_promptSelectSlot = 0;
int32_t g_promptSelectCard = 0;
int32_t g_promptOpenTiers = 0;
int32_t g_promptRemove = 0;
int32_t g_promptBack = 0;

namespace {

constexpr int kPromptCount = 10;

enum class PromptMode { A, B };

struct PromptDefinition {
    int32_t* handle;      // the global that receives the prompt's handle
    const char* control;  // hashed when bound
    const char* label;
    PromptMode mode;
};

// Creation order.
constexpr PromptDefinition kMenuPrompts[] = {
    {&g_promptVendor, "INPUT_SHOP_SELL", "Ability Cards", PromptMode::A},
    {&g_promptNext, "INPUT_GAME_MENU_TAB_RIGHT", "Next", PromptMode::B},
    {&g_promptPrevious, "INPUT_GAME_MENU_TAB_LEFT", "Previous", PromptMode::B},
    {&g_promptUpgrade, "INPUT_FRONTEND_ACCEPT", "Upgrade", PromptMode::A},
    {&g_promptBuy, "INPUT_FRONTEND_ACCEPT", "Buy", PromptMode::A},
    {&g_promptSelectSlot, "INPUT_FRONTEND_ACCEPT", "Select", PromptMode::B},
    {&g_promptSelectCard, "INPUT_FRONTEND_ACCEPT", "Select", PromptMode::B},
    {&g_promptOpenTiers, "INPUT_JUMP", "Upgrade", PromptMode::B},
    {&g_promptRemove, "INPUT_SHOP_BUY", "Remove", PromptMode::B},
    {&g_promptBack, "INPUT_FRONTEND_CANCEL", "Back", PromptMode::B},
};
static_assert(std::size(kMenuPrompts) == kPromptCount, "one definition per prompt");

// Order of the per-frame reset.
constexpr int32_t* kPromptResetOrder[] = {
    &g_promptSelectSlot, &g_promptSelectCard, &g_promptRemove, &g_promptBack, &g_promptUpgrade,
    &g_promptBuy,        &g_promptOpenTiers,  &g_promptNext,   &g_promptPrevious, &g_promptVendor,
};
static_assert(std::size(kPromptResetOrder) == kPromptCount, "every prompt is reset");

}  // namespace

void createMenuPrompts() {
    for (const PromptDefinition& definition : kMenuPrompts) {
        const int32_t prompt = beginPrompt();
        *definition.handle = prompt;
        setPromptControl(prompt, hashName(definition.control));
        setPromptText(prompt, createTextValue(definition.label));
        if (definition.mode == PromptMode::A) setPromptCompletionModeA(prompt);
        else setPromptCompletionModeB(prompt);
        registerPrompt(prompt);
        setPromptEnabled(prompt, false);
        setPromptVisible(prompt, false);
    }
}

void resetMenuPrompts() {
    for (int32_t* prompt : kPromptResetOrder) {
        setPromptEnabled(*prompt, false);
        setPromptVisible(*prompt, false);
    }
}
