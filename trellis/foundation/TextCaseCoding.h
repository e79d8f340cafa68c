#pragma once
// Keyed coding of the platform's text case: one key, "rawValue", holding "uppercase" or
// "lowercase". Any other string fails with a dataCorrupted error at that key ("Unknown case").
#include "platform/foundation/Coder.h"
#include "platform/views/drawing/TextCase.h"

template <> struct foundation::Coding<ui::TextCase> {
    static constexpr std::string_view typeName = "Text.Case";
    static void encode(Encoder& encoder, ui::TextCase textCase);
    static ui::TextCase decode(const Decoder& decoder);
};
