// Reads any text as a hex colour and checks the round trip through its text form: a colour that
// parses prints as "#RRGGBB", that text parses back to the same colour, and prints the same again.
// The colour field's upper-case normalisation leaves printed text as it is.
#include "tests/fuzz/FuzzCheck.h"

#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/StringFormatStyle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool isUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isPrintedHex(const std::string& text) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!isUpperHexDigit(text[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto colour = colorFromHex(text);
    if (!colour)
        return 0;
    const ui::RGBA components = deviceRGB(*colour);
    FUZZ_CHECK(components.alpha == 1);

    const std::string printed = toHex(*colour);
    FUZZ_CHECK(isPrintedHex(printed));
    const auto reparsed = colorFromHex(printed);
    FUZZ_CHECK(reparsed.has_value());
    FUZZ_CHECK(deviceRGB(*reparsed) == components);
    FUZZ_CHECK(toHex(*reparsed) == printed);

    const auto field = StringFormatStyle::hex(StringFormatStyle::HexStrategy::uppercasedWithWell());
    FUZZ_CHECK(field.parse(printed) == printed);
    return 0;
}
