/*
 * Parses text by the style's strategy and codes the three types as keyed enums. Hex parsing first
 * converts the whole text to one letter case with ICU. It then walks the result by grapheme
 * clusters, keeps each one-unit cluster that is a hex digit of that case, and puts the case's
 * prefix in front. Each enum case is coded as a container with one key, the case name, whose
 * nested container holds the payload under "_0" and "_1" or nothing. Decoding reads that key back
 * and rebuilds the case through its factory.
 */
#include "trellis/foundation/StringFormatStyle.h"

#include "trellis/foundation/TextCaseCoding.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Letters of the other case are rejected, so under lowercase 'A' fails; caseConverted runs first
// so that such letters have already been converted.
bool isHexDigit(char16_t c, ui::TextCase textCase) {
    if (c >= u'0' && c <= u'9')
        return true;
    return textCase == ui::TextCase::uppercase ? (c >= u'A' && c <= u'F') : (c >= u'a' && c <= u'f');
}

// Full Unicode case mapping in the root locale, as the platform's string case conversion does;
// it matters for the few characters that map to several letters ("ﬀ" upper-cases to "FF").
icu::UnicodeString caseConverted(std::string_view text, ui::TextCase textCase) {
    // The length is narrowed to int32_t for ICU, and invalid UTF-8 becomes replacement characters,
    // which are later dropped as non-digits.
    icu::UnicodeString converted =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the user's locale, for example no Turkish
    // dotted-i mapping.
    if (textCase == ui::TextCase::uppercase)
        converted.toUpper(icu::Locale::getRoot());
    else
        converted.toLower(icu::Locale::getRoot());
    return converted;
}

// Keeps the characters (grapheme clusters, as the platform's regular expressions see text) that
// are a single hex digit of the case; a digit carrying a combining mark is one character and goes.
std::string hexDigitsOnly(const icu::UnicodeString& text, ui::TextCase textCase) {
    // One iterator per thread, created on first use, because a BreakIterator holds its text and
    // position; it is null if ICU failed to create it.
    thread_local std::unique_ptr<icu::BreakIterator> characters = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(iterator) : nullptr;
    }();
    std::string digits;
    if (!characters) { // no break data: judge code units one by one
        // Each UTF-16 unit is cast to char only after isHexDigit has confirmed it is ASCII.
        for (int32_t i = 0; i < text.length(); ++i)
            if (isHexDigit(text.charAt(i), textCase))
                digits += static_cast<char>(text.charAt(i));
        return digits;
    }
    characters->setText(text);
    // Walks consecutive boundary pairs: start is the previous boundary and end the next one, and
    // DONE after the last cluster ends the loop.
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        // A cluster of more than one UTF-16 unit, such as a surrogate pair, is dropped whole; a
        // kept single unit is ASCII, so the char cast loses nothing.
        if (end - start == 1 && isHexDigit(text.charAt(start), textCase))
            digits += static_cast<char>(text.charAt(start));
    }
    return digits;
}

std::string normalisedHex(std::string_view text, ui::TextCase textCase) {
    // Example under lowercase: " 0xAb-9" converts to " 0xab-9", then the space, 'x' and '-' go,
    // giving "0ab9"; the '0' of a "0x" prefix survives.
    return hexDigitsOnly(caseConverted(text, textCase), textCase);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// HexStrategy

std::string StringFormatStyle::HexStrategy::parse(std::string_view text) const {
    // The three steps are the same for every case; only the letter case and the prefix differ.
    switch (kind_) {
    case Case::custom:
        return custom_.prefix + normalisedHex(text, custom_.textCase);
    case Case::lowercased:
        return normalisedHex(text, ui::TextCase::lowercase);
    case Case::uppercased:
        return normalisedHex(text, ui::TextCase::uppercase);
    case Case::lowercasedWithWell:
        return "#" + normalisedHex(text, ui::TextCase::lowercase);
    case Case::uppercasedWithWell:
        return "#" + normalisedHex(text, ui::TextCase::uppercase);
    }
    // Reached only for a kind_ outside the enumerators, which gets the text back unchanged.
    return std::string(text);
}

std::size_t StringFormatStyle::HexStrategy::hashValue() const {
    // Factories and decode always give non-custom values the default payload, so hashing the kind
    // alone keeps equal values hashing alike.
    if (kind_ != Case::custom)
        return trellisHash(static_cast<int>(kind_));
    return trellisHash(static_cast<int>(kind_), custom_.textCase, custom_.prefix);
}

namespace {
// These names are the single key written by encode and must match the list that decode accepts.
constexpr std::string_view hexCaseKey(StringFormatStyle::HexStrategy::Case kind) {
    using Case = StringFormatStyle::HexStrategy::Case;
    switch (kind) {
    case Case::custom:
        return "custom";
    case Case::lowercased:
        return "lowercased";
    case Case::uppercased:
        return "uppercased";
    case Case::lowercasedWithWell:
        return "lowercasedWithWell";
    case Case::uppercasedWithWell:
        return "uppercasedWithWell";
    }
    return "custom";
}
} // namespace

void StringFormatStyle::HexStrategy::encode(foundation::Encoder& encoder) const {
    // The nested container is opened even for payload-free cases, so they encode as {"lowercased":
    // {}}.
    auto payload = encoder.container().nestedContainer(hexCaseKey(kind_));
    if (kind_ != Case::custom)
        return;
    // "_0" holds the text case, coded by the TextCase coding, and "_1" holds the prefix string.
    payload.encode("_0", custom_.textCase);
    payload.encode("_1", custom_.prefix);
}

StringFormatStyle::HexStrategy StringFormatStyle::HexStrategy::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    const std::string key = container.onlyCaseKey(
        {"custom", "lowercased", "uppercased", "lowercasedWithWell", "uppercasedWithWell"}, typeName);
    // Opened before branching so the custom case can read its payload; the other cases ignore its
    // contents.
    const auto payload = container.nestedContainer(key);
    if (key == "custom")
        return custom(payload.decode<ui::TextCase>("_0"), payload.decode<std::string>("_1"));
    if (key == "lowercased")
        return lowercased();
    if (key == "uppercased")
        return uppercased();
    if (key == "lowercasedWithWell")
        return lowercasedWithWell();
    // Any key not matched above is the last listed name, uppercasedWithWell.
    return uppercasedWithWell();
}

// ---------------------------------------------------------------------------------------------
// Strategy

std::string StringFormatStyle::Strategy::parse(std::string_view text) const {
    // identity never consults hex_ and returns a copy of the text.
    return kind_ == Case::hex ? hex_.parse(text) : std::string(text);
}

void StringFormatStyle::Strategy::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    // identity encodes as {"identity": {}}; the nested container is opened only to write the key.
    if (kind_ == Case::identity) {
        container.nestedContainer("identity");
        return;
    }
    // hex nests its HexStrategy under "_0", for example {"hex": {"_0": {"uppercasedWithWell":
    // {}}}}.
    container.nestedContainer("hex").encode("_0", hex_);
}

StringFormatStyle::Strategy StringFormatStyle::Strategy::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    const std::string key = container.onlyCaseKey({"hex", "identity"}, typeName);
    const auto payload = container.nestedContainer(key);
    if (key == "identity")
        return identity();
    // Any key other than "identity" is hex, whose payload must carry "_0".
    return hex(payload.decode<HexStrategy>("_0"));
}

// ---------------------------------------------------------------------------------------------
// StringFormatStyle

void StringFormatStyle::encode(foundation::Encoder& encoder) const {
    // Only the strategy is coded, because format keeps no state of its own.
    encoder.container().encode("parseStrategy", parseStrategy);
}

StringFormatStyle StringFormatStyle::decode(const foundation::Decoder& decoder) {
    return StringFormatStyle(decoder.container().decode<Strategy>("parseStrategy"));
}
