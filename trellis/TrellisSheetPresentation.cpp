/*
 * Codes a sheet presentation as one keyed object holding its target, alignment and offset.
 */
#include "trellis/TrellisSheetPresentation.h"

#include "platform/views/GeometryCoding.h"

void TrellisSheetPresentation::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("target", target);
    container.encode("alignment", alignment);
    container.encode("offset", offset);
}

TrellisSheetPresentation TrellisSheetPresentation::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    // Each key is read with decode rather than decodeIfPresent, so all three are expected; the
    // braced return fills target, alignment and offset in that order.
    return {container.decode<TrellisSheetPresentationTarget>("target"),
            container.decode<TrellisSheetPresentationAlignment>("alignment"),
            container.decode<ui::Point>("offset")};
}
