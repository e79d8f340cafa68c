/*
 * Label builds its title view and its icon view once, at construction. body then picks between
 * them from the environment's labelStyle each time it is evaluated.
 */
#include "platform/views/controls/Label.h"

#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"

namespace ui {

Label::Label(const LocalizedStringKey& title, std::string systemImage)
    : title_(Text(title)), icon_(Image::system(std::move(systemImage))) {}

Label Label::verbatim(std::string title, std::string systemImage) {
    return Label(Text::verbatim(std::move(title)), Image::system(std::move(systemImage)));
}

View Label::body(Context& cx) const {
    switch (cx.environment(env::labelStyle)) {
    case LabelStyle::titleOnly:
        return title_;
    case LabelStyle::iconOnly:
        return icon_;
    case LabelStyle::titleAndIcon:
        break;
    }
    // titleAndIcon breaks out of the switch to reach this line: the icon comes first, centred
    // vertically, with labelSpacing (5) points before the title.
    return HStack({.alignment = VerticalAlignment::center, .spacing = labelSpacing}, {icon_, title_});
}

} // namespace ui
