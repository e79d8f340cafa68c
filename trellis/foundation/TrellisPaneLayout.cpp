/*
 * Codes a pane layout as an object with a single case key. The nested object is empty for none and
 * form, and holds the spacing for stacked. Decoding reads the case key first, then that case's
 * nested object.
 */
#include "trellis/foundation/TrellisPaneLayout.h"

void TrellisPaneLayout::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    switch (kind_) {
    case Case::none:
        // Opening the nested container writes an empty object under the key, and no field follows.
        container.nestedContainer("none");
        break;
    case Case::form:
        container.nestedContainer("form");
        break;
    case Case::stacked:
        container.nestedContainer("stacked").encode("spacing", spacing_);
        break;
    }
}

TrellisPaneLayout TrellisPaneLayout::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    const std::string key = container.onlyCaseKey({"none", "form", "stacked"}, typeName);
    if (key == "stacked")
        return stacked(container.nestedContainer("stacked").decode<ui::CGFloat>("spacing"));
    container.nestedContainer(key); // must be an object; what it holds is ignored
    // By this point the key is none or form, and anything other than none becomes form.
    return key == "none" ? none() : form();
}
