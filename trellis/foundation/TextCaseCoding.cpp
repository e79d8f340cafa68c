/*
 * Codes a text case as a one-key container whose "rawValue" string names the case; decoding
 * accepts only the two names that encode writes.
 */
#include "trellis/foundation/TextCaseCoding.h"

namespace foundation {

void Coding<ui::TextCase>::encode(Encoder& encoder, ui::TextCase textCase) {
    // Any case other than uppercase is written as "lowercase".
    encoder.container().encode("rawValue",
                               std::string(textCase == ui::TextCase::uppercase ? "uppercase" : "lowercase"));
}

ui::TextCase Coding<ui::TextCase>::decode(const Decoder& decoder) {
    const auto container = decoder.container();
    const auto raw = container.decode<std::string>("rawValue");
    if (raw == "uppercase")
        return ui::TextCase::uppercase;
    if (raw == "lowercase")
        return ui::TextCase::lowercase;
    // The error path is the container's path plus "rawValue", so it points at the bad value
    // itself.
    CodingPath path = container.codingPath();
    path.push_back(CodingKey::named("rawValue"));
    throw DecodingError::dataCorrupted({std::move(path), "Unknown case"});
}

} // namespace foundation
