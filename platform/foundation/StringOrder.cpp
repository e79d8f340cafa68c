#include "platform/foundation/StringOrder.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace foundation {

namespace {

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool isValidUtf8(std::string_view text) {
    int32_t length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, length, scalar);
        if (scalar < 0)
            return false;
    }
    return true;
}

} // namespace

std::string canonicalForm(std::string_view text) {
    // ASCII is already in canonical form, which spares the normaliser for most file names.
    if (isAscii(text) || !isValidUtf8(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString normalised = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))), status);
    if (U_FAILURE(status))
        return std::string(text);
    std::string result;
    normalised.toUTF8String(result);
    return result;
}

// UTF-8 byte order equals Unicode scalar order, so canonical forms compare as bytes.
bool stringLess(std::string_view a, std::string_view b) {
    return canonicalForm(a) < canonicalForm(b);
}

bool stringEquals(std::string_view a, std::string_view b) {
    return a == b || canonicalForm(a) == canonicalForm(b);
}

} // namespace foundation
