// The game's one-at-a-time hash of a name (lower-cased first), as the
// substitute hosts answer the string-hash native.
#pragma once

#include <cctype>
#include <cstdint>

namespace sim {

inline uint32_t joaat(const char* name) {
    uint32_t hash = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        hash += static_cast<uint32_t>(std::tolower(*p));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

}  // namespace sim
