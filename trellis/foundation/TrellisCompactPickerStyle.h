#pragma once
// How the kit's compact picker presents its choices: a pop-up menu or a row of segments. Coded
// with one key per case, each holding an empty object: {"menu": {}} or {"segmented": {}}.
#include "platform/foundation/Coder.h"

enum class TrellisCompactPickerStyle { menu, segmented };

template <> struct foundation::Coding<TrellisCompactPickerStyle> {
    static constexpr std::string_view typeName = "TrellisCompactPickerStyle";
    static void encode(Encoder& encoder, TrellisCompactPickerStyle style);
    static TrellisCompactPickerStyle decode(const Decoder& decoder);
};
