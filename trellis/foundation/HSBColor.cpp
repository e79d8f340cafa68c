/*
 * Codes the four components as doubles, each under its own key in one keyed container.
 */
#include "trellis/foundation/HSBColor.h"

void HSBColor::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("hue", hue);
    container.encode("saturation", saturation);
    container.encode("brightness", brightness);
    container.encode("opacity", opacity);
}

HSBColor HSBColor::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    // The braces fill the fields in declaration order, so the decode order must stay hue,
    // saturation, brightness, opacity.
    return {container.decode<double>("hue"), container.decode<double>("saturation"),
            container.decode<double>("brightness"), container.decode<double>("opacity")};
}
