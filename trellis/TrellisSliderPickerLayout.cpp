/*
 * Writes and reads the layout as an object whose single key names its case. The regular case's
 * nested object stays empty, while the compact case's object holds the width, written only when
 * set, and the drag flag.
 */
#include "trellis/TrellisSliderPickerLayout.h"

void TrellisSliderPickerLayout::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    if (kind_ == Case::regular) {
        // Opening the nested container alone writes the empty object.
        container.nestedContainer("regular");
        return;
    }
    auto payload = container.nestedContainer("compact");
    payload.encodeIfPresent("textBoxWidth", compact_.textBoxWidth);
    payload.encode("moveTextBoxToLeadingOnDrag", compact_.moveTextBoxToLeadingOnDrag);
}

TrellisSliderPickerLayout TrellisSliderPickerLayout::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    if (container.onlyCaseKey({"regular", "compact"}, typeName) == "regular") {
        container.nestedContainer("regular"); // must be an object; what it holds is ignored
        return regular();
    }
    const auto payload = container.nestedContainer("compact");
    // A missing width decodes as none, but the drag flag is read with decode and must be present.
    return compact(payload.decodeIfPresent<ui::CGFloat>("textBoxWidth"),
                   payload.decode<bool>("moveTextBoxToLeadingOnDrag"));
}
