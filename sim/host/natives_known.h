// The game natives the substitute hosts know, by name: the game side of the
// plug-in's bindings. Tests and the world model refer to natives through these.
#pragma once

#include <cstdint>

#include "host/natives.h"

namespace sim {

// The natives by name (hashes::getPlayerPed), as the plug-in's bindings
// call them.
namespace hashes = ::native_hash;

struct KnownNative {
    uint64_t hash;
    const char* name;
};

// One row per native of the plug-in's list, in its order.
constexpr KnownNative kKnownNatives[] = {
#define ABILITYCARDS_KNOWN_NATIVE(name, hash) {hash, #name},
    ABILITYCARDS_NATIVES(ABILITYCARDS_KNOWN_NATIVE)
#undef ABILITYCARDS_KNOWN_NATIVE
};

// The name of a native, or null when the hosts do not know it.
inline const char* nativeName(uint64_t hash) {
    for (const KnownNative& native : kKnownNatives)
        if (native.hash == hash) return native.name;
    return nullptr;
}

}  // namespace sim
