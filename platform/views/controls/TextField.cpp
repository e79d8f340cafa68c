/*
 * Builds the one-line text field: a TextInput over the field's source with a placeholder, left
 * bare in the plain style, or set in a padded white box with a hairline border and a focus ring
 * that follows the box's corners.
 */
#include "platform/views/controls/TextField.h"

#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/KeyboardControl.h"

namespace ui {

View textFieldStyle(const View& content, TextFieldStyle style) {
    return content.environment(env::textFieldStyle, style);
}

View TextField::body(Context& cx) const {
    // The prompt takes precedence over the label, and an empty label gives no placeholder at all
    // rather than an empty one.
    std::optional<std::string> placeholder;
    if (prompt_)
        placeholder = prompt_->string();
    else if (!label_.string().empty())
        placeholder = label_.string();
    View input = TextInput({.source = source_, .multiline = false, .prompt = placeholder});
    const TextFieldStyle style = cx.environment(env::textFieldStyle);
    if (style == TextFieldStyle::plain)
        return input;
    // The bezel: a white box with a hairline border, square or with rounded corners.
    const CGFloat radius = style == TextFieldStyle::roundedBorder ? 5 : 0;
    return focusRingAround(input.padding(EdgeInsets{3, 4, 3, 4})
                               .background(RoundedRectangle(radius).fill(Color::white()))
                               .overlay(RoundedRectangle(radius).strokeBorder(AnyShapeStyle::tertiary(), 1)),
                           FocusRingShape::roundedRectangle(radius));
}

} // namespace ui
