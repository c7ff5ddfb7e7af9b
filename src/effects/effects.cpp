// The card effect pass.
#include "effects/effects.h"

void applyCardEffects(int32_t, int32_t, CardEffectState&) {}
