/*
 * Produces version 4 identifiers from a 64-bit Mersenne Twister kept per thread and seeded with
 * 256 bits from getrandom. A fork counter, bumped in the child by a pthread_atfork handler
 * registered on first use, makes every thread reseed once its recorded generation falls behind, so
 * a forked child never continues its parent's stream. The constructor fills 16 bytes from two
 * draws and stamps the version and variant bits; uuidString prints them as hex.
 */
#include "platform/foundation/UUID.h"

#include <atomic>
#include <mutex>
#include <pthread.h>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace foundation {

namespace {

// Counts forks; a child process bumps it so every thread of it reseeds before its next
// identifier and never repeats its parent's sequence.
std::atomic<unsigned> forkGeneration = 1;

void countFork() {
    forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

// A fast generator per thread, seeded from the kernel.
std::mt19937_64& generator() {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, countFork); });
    thread_local std::mt19937_64 engine;
    // Starts at 0 while the counter starts at 1, so each thread seeds on its first call.
    thread_local unsigned seededGeneration = 0;
    unsigned generation = forkGeneration.load(std::memory_order_relaxed);
    if (seededGeneration != generation) {
        std::uint64_t seed[4] = {};
        // A failed or short getrandom falls back to random_device, joining two 32-bit draws into
        // each 64-bit word.
        if (getrandom(seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
            std::random_device device;
            for (auto& word : seed)
                word = (std::uint64_t(device()) << 32) ^ device();
        }
        std::seed_seq sequence{seed[0], seed[1], seed[2], seed[3]};
        engine.seed(sequence);
        seededGeneration = generation;
    }
    return engine;
}

} // namespace

UUID::UUID() {
    auto& engine = generator();
    // Two draws fill the 16 bytes, each word stored low byte first.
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
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits: 32 digits and 4
        // dashes, the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(hex[bytes_[i] >> 4]);
        text.push_back(hex[bytes_[i] & 0xF]);
    }
    return text;
}

} // namespace foundation
