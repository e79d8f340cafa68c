#pragma once
// Hashing a value by its fields, in order, for the kit's hashable value types. Floating-point
// fields hash as the standard library hashes them, so 0 and -0 hash alike.
#include <cstddef>
#include <cstdint>
#include <functional>

inline std::size_t trellisHashCombine(std::size_t seed, std::size_t value) {
    return seed ^ (value + std::size_t{0x9e3779b97f4a7c15ULL} + (seed << 6) + (seed >> 2));
}

template <class... Fields> std::size_t trellisHash(const Fields&... fields) {
    std::size_t seed = 0;
    ((seed = trellisHashCombine(seed, std::hash<Fields>{}(fields))), ...);
    return seed;
}
