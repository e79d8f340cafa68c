#include "platform/foundation/UUID.h"

#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace foundation {

namespace {

// A fast generator per thread, seeded from the kernel. It is reseeded when the process id
// changes, so a forked child never repeats its parent's identifiers.
std::mt19937_64& generator() {
    thread_local std::mt19937_64 engine;
    thread_local pid_t seededFor = 0;
    if (seededFor != getpid()) {
        std::uint64_t seed[4] = {};
        if (getrandom(seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
            std::random_device device;
            for (auto& word : seed)
                word = (std::uint64_t(device()) << 32) ^ device();
        }
        std::seed_seq sequence{seed[0], seed[1], seed[2], seed[3]};
        engine.seed(sequence);
        seededFor = getpid();
    }
    return engine;
}

} // namespace

UUID::UUID() {
    auto& engine = generator();
    for (std::size_t i = 0; i < bytes_.size(); i += 8) {
        std::uint64_t word = engine();
        for (std::size_t j = 0; j < 8; ++j)
            bytes_[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40); // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
}

std::string UUID::uuidString() const {
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(hex[bytes_[i] >> 4]);
        text.push_back(hex[bytes_[i] & 0xF]);
    }
    return text;
}

} // namespace foundation
