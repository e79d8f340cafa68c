/*
 * Codes a section layout as a single case key. The nested object is empty for section and holds
 * the spacing for stacked, and decoding mirrors the layout that encode writes.
 */
#include "trellis/foundation/TrellisSectionLayout.h"

void TrellisSectionLayout::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    switch (kind_) {
    case Case::section:
        container.nestedContainer("section");
        break;
    case Case::stacked:
        container.nestedContainer("stacked").encode("spacing", spacing_);
        break;
    }
}

TrellisSectionLayout TrellisSectionLayout::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    // Any key other than section is read as stacked, whose spacing field must be present.
    if (container.onlyCaseKey({"section", "stacked"}, typeName) == "section") {
        container.nestedContainer("section"); // must be an object; what it holds is ignored
        return section();
    }
    return stacked(container.nestedContainer("stacked").decode<ui::CGFloat>("spacing"));
}
