/*
 * Implements sections and forms. A Form draws through the form style in its environment, falling
 * back to the automatic scrolling stack. sectionsOf lets a style regroup the form's flattened
 * children into sections: it takes each written Section apart and collects runs of other children
 * into sections without a header.
 */
#include "platform/views/controls/Form.h"

#include "platform/views/core/ChildList.h"
#include "platform/views/core/Group.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"

namespace ui {

View Section::body(Context&) const {
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0}, {header_, content_, footer_});
}

namespace {

/// The section a child stands for, when it is one as written (not inside a modifier).
const Section* sectionIn(const View& view) {
    // Matches only a view whose node is the Section component itself; a Section wrapped in a
    // modifier counts as a loose child.
    const auto* node = dynamic_cast<const detail::CompositeNode<Section>*>(&view.node());
    return node ? &node->component() : nullptr;
}

struct AutomaticFormStyle final : FormStyle {
    View makeBody(Context&, const FormStyleConfiguration& configuration) const override {
        return ScrollView(
            {.axes = ScrollAxes::verticalOnly()},
            VStack({.alignment = HorizontalAlignment::leading, .spacing = 20}, configuration.content)
                .padding(20));
    }
};

} // namespace

std::vector<SectionConfiguration> sectionsOf(const View& content) {
    std::vector<SectionConfiguration> sections;
    ViewList looseChildren;
    // The id of the first child in the current loose run.
    AnyHashable looseId;
    const auto closeLooseSection = [&] {
        if (looseChildren.empty())
            return;
        sections.push_back({looseId, EmptyView(), Group(std::move(looseChildren)), EmptyView()});
        looseChildren.clear();
    };
    // Children a, b, Section s, c give three sections: a and b grouped under a's id, then s, then
    // c under its own id.
    for (FlatChild& child : flattenChildren(content)) {
        child.resolve();
        if (const Section* section = sectionIn(child.view)) {
            closeLooseSection();
            sections.push_back({child.id(), section->header(), section->content(), section->footer()});
            continue;
        }
        if (looseChildren.empty())
            looseId = child.id();
        // Explicit ids are put back on the view so the grouped child keeps its identity.
        looseChildren.push_back(child.key.explicitId.hasValue() ? child.view.id(child.key.explicitId)
                                                                : child.view);
    }
    closeLooseSection();
    return sections;
}

AnyFormStyle AnyFormStyle::automatic() {
    // A shared static, so every call compares equal.
    static const AnyFormStyle style{AutomaticFormStyle{}};
    return style;
}

View Form::body(Context& cx) const {
    const std::optional<AnyFormStyle> style = cx.environment(env::formStyle);
    return (style ? *style : AnyFormStyle::automatic()).style().makeBody(cx, {content_});
}

AnyModifier formStyle(AnyFormStyle style) {
    return AnyModifier::from([style = std::move(style)](View content) {
        return content.environment(env::formStyle, std::optional<AnyFormStyle>(style));
    });
}

} // namespace ui
