// Parses any bytes as the file of a user-defaults suite, the way every read of a suite does
// (the binary trailer check first, then the property-list library), and reads values from it.
#include "tests/fuzz/FuzzCheck.h"

#include "platform/foundation/UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The keys the application keeps, and the ones the seeds use for other kinds of value.
const char* const keys[] = {
    "tarnu_icon_order", "tarnu_onboarding_completed", "text", "number", "real", "nested", "data", "date"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto contents =
        foundation::UserDefaults::Contents::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!contents)
        return 0;
    for (const std::string key : keys) {
        const bool present = contents->hasValue(key);
        FUZZ_CHECK(present || !contents->boolForKey(key));
        FUZZ_CHECK(present || !contents->stringForKey(key));
        FUZZ_CHECK(present || !contents->stringArray(key));
    }
    return 0;
}
