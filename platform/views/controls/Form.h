#pragma once
// Sections and forms. A `Section` groups content under an optional header and footer; how it
// looks is up to the container it sits in. A `Form` arranges its content, usually sections, in
// the form style of its environment; a style can take the form's content apart section by
// section with `sectionsOf`:
//
//     ui::Form(ui::Group({
//         ui::Section(rows, ui::Text("General")),
//         ui::Section(moreRows, ui::Text("Advanced"), ui::Text("Changes apply at once.")),
//     })).modifier(ui::formStyle(MyFormStyle()))
//
// A section on its own (outside a form whose style enumerates it) stacks its header, content
// and footer vertically, leading-aligned, without spacing.
#include "platform/views/core/Component.h"
#include "platform/views/core/Context.h"
#include "platform/views/core/Modifier.h"
#include "platform/views/core/View.h"

#include <concepts>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Section final : public Component<Section> {
  public:
    /// An absent header or footer is the empty view.
    explicit Section(View content, View header = View(), View footer = View())
        : content_(std::move(content)), header_(std::move(header)), footer_(std::move(footer)) {}

    const View& content() const { return content_; }
    const View& header() const { return header_; }
    const View& footer() const { return footer_; }

    View body(Context& cx) const;

  private:
    View content_, header_, footer_;
};

/// One section of a form's content, as a form style sees it. The header and footer are the
/// empty view when the section has none.
struct SectionConfiguration {
    /// The section's identity among its siblings: its explicit id or for-each id, else its
    /// position in the content.
    AnyHashable id;
    View header;
    View content;
    View footer;
};

/// The sections of `content`, in order. Each `Section` among the content's children (groups,
/// for-each and conditional content are looked through) is one; consecutive children that are
/// not sections form one section of their own, without header or footer.
std::vector<SectionConfiguration> sectionsOf(const View& content);

struct FormStyleConfiguration {
    /// The form's content as written.
    View content;
};

/// How a form draws itself. `makeBody` runs inside the form's own view, so it can read the
/// environment and keep view state through `cx`.
class FormStyle {
  public:
    virtual ~FormStyle() = default;
    virtual View makeBody(Context& cx, const FormStyleConfiguration& configuration) const = 0;
};

/// Any form style, held by reference; a style set once compares equal to itself.
class AnyFormStyle {
  public:
    template <class S>
    requires(std::derived_from<S, FormStyle>) AnyFormStyle(S style)
        : style_(std::make_shared<const S>(std::move(style))) {}
    explicit AnyFormStyle(std::shared_ptr<const FormStyle> style) : style_(std::move(style)) {}

    /// The platform's own look: the content stacked, leading-aligned, padded, scrolling vertically.
    static AnyFormStyle automatic();

    const FormStyle& style() const { return *style_; }
    friend bool operator==(const AnyFormStyle& a, const AnyFormStyle& b) { return a.style_ == b.style_; }

  private:
    std::shared_ptr<const FormStyle> style_;
};

namespace env {
/// The form style of the forms in a subtree; none: the automatic style.
inline const EnvironmentKey<std::optional<AnyFormStyle>> formStyle{"formStyle",
                                                                   std::optional<AnyFormStyle>{}};
} // namespace env

class Form final : public Component<Form> {
  public:
    explicit Form(View content) : content_(std::move(content)) {}
    View body(Context& cx) const;

  private:
    View content_;
};

/// Sets the style of the forms in the view's subtree: `view.modifier(ui::formStyle(style))`.
AnyModifier formStyle(AnyFormStyle style);

} // namespace ui
