// callNative: the one generic native call, with the slot encodings of the host.
//
// Arguments, one 64-bit slot each:
//   int32/uint32/bool   low 32 bits, upper half zero (-1 -> 0x00000000FFFFFFFF)
//   float               its 32-bit pattern in the low half, upper half zero
//   const char*         address of a NUL-terminated string (never hashed here)
//   T* (out-parameter)  address of the caller's variable
//   uint64_t            passed whole (the game's 64-bit text values)
//   Vec3                three float slots x, y, z
// Results, read at once from the slots nativeCall returns:
//   int32/uint32/bool   first 32 bits (bool: any non-zero value is true)
//   float               first 32 bits as a float
//   uint64_t            the whole first slot
//   Vec3                floats at byte offsets 0, 8 and 16
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/host_api.h"

struct Vec3 {
    float x, y, z;
};

// A game text value (the result of the text-value native), passed on whole.
using TextValue = uint64_t;

namespace native_detail {

inline void pushArg(int32_t v) { nativePush64(static_cast<uint32_t>(v)); }
inline void pushArg(uint32_t v) { nativePush64(v); }
inline void pushArg(bool v) { nativePush64(v ? 1u : 0u); }
inline void pushArg(uint64_t v) { nativePush64(v); }
inline void pushArg(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    nativePush64(bits);
}
inline void pushArg(const char* text) { nativePush64(reinterpret_cast<uintptr_t>(text)); }
template <typename T>
inline void pushArg(T* out) {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, char>, "texts are passed as const char*");
    nativePush64(reinterpret_cast<uintptr_t>(out));
}
inline void pushArg(const Vec3& v) {
    pushArg(v.x);
    pushArg(v.y);
    pushArg(v.z);
}

template <typename R>
inline R readResult(const uint64_t* slots) {
    if constexpr (std::is_same_v<R, bool>) {
        uint32_t low;
        std::memcpy(&low, slots, sizeof low);
        return low != 0;
    } else if constexpr (std::is_same_v<R, int32_t> || std::is_same_v<R, uint32_t> ||
                         std::is_same_v<R, float>) {
        R value;
        std::memcpy(&value, slots, sizeof value);
        return value;
    } else if constexpr (std::is_same_v<R, uint64_t>) {
        return slots[0];
    } else {
        static_assert(std::is_same_v<R, Vec3>, "unsupported native result type");
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(slots);
        Vec3 v;
        std::memcpy(&v.x, bytes + 0, sizeof v.x);
        std::memcpy(&v.y, bytes + 8, sizeof v.y);
        std::memcpy(&v.z, bytes + 16, sizeof v.z);
        return v;
    }
}

}  // namespace native_detail

// Calls the native `hash` with `args` and returns its result read as R.
template <typename R = void, typename... Args>
inline R callNative(uint64_t hash, Args... args) {
    nativeInit(hash);
    (native_detail::pushArg(args), ...);
    uint64_t* result = nativeCall();
    if constexpr (!std::is_void_v<R>) return native_detail::readResult<R>(result);
    else (void)result;
}
