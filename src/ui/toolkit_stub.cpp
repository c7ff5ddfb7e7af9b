// Placeholder bodies of the screen toolkit until its steps are built.
#include "ui/navigation.h"
#include "ui/prompts.h"
#include "ui/sprite.h"
#include "ui/text.h"
#include "ui/tier_marks.h"

// Satisfies the linker for the toolkit's callers while nothing reaches the screen: drawing, prompt
// and frame calls do nothing, and both navigation calls hand back the shared indices as they
// stand. The prompt handles start at zero, as globals without an initialiser do.
int32_t g_promptVendor, g_promptNext, g_promptPrevious, g_promptUpgrade, g_promptBuy, g_promptSelectSlot,
    g_promptSelectCard, g_promptOpenTiers, g_promptRemove, g_promptBack;
int32_t g_columnIndex = 0;
int32_t g_rowIndex = 0;

void drawTitleText(const char*, float, float, int32_t, int32_t, int32_t, int32_t, bool, float, float) {}
void drawBodyText(const char*, float, float, int32_t, int32_t, int32_t, int32_t, bool, float, float) {}
void beginTextFrame() {}
void drawSprite(const char*, const char*, float, float, float, float, float, int32_t, int32_t, int32_t, int32_t) {}
void createMenuPrompts() {}
void resetMenuPrompts() {}
int32_t navigateColumns(int32_t) { return g_columnIndex; }
int32_t navigateRows(int32_t) { return g_rowIndex; }
