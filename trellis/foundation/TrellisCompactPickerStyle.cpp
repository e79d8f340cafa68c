/*
 * Codes the picker style as a one-key container named after the case, writing an empty nested
 * object and, when decoding, reading only the key.
 */
#include "trellis/foundation/TrellisCompactPickerStyle.h"

namespace foundation {

void Coding<TrellisCompactPickerStyle>::encode(Encoder& encoder, TrellisCompactPickerStyle style) {
    // Any value other than menu encodes as "segmented".
    encoder.container().nestedContainer(style == TrellisCompactPickerStyle::menu ? "menu" : "segmented");
}

TrellisCompactPickerStyle Coding<TrellisCompactPickerStyle>::decode(const Decoder& decoder) {
    const auto container = decoder.container();
    const std::string key = container.onlyCaseKey({"menu", "segmented"}, typeName);
    container.nestedContainer(key); // must be an object; what it holds is ignored
    return key == "menu" ? TrellisCompactPickerStyle::menu : TrellisCompactPickerStyle::segmented;
}

} // namespace foundation
