// Sections and forms: the per-section enumeration form styles rest on, and the style lookup.
#include "tests/views/ViewTestSupport.h"

#include "platform/views/controls/Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
using namespace viewtest;

namespace {

/// The label texts of a view list, in order.
std::vector<std::string> textsIn(const View& view) {
    std::vector<std::string> texts;
    // Keeps the texts in flattened order and skips children whose node has no text, so an empty
    // view or a row of boxes gives an empty vector.
    for (const FlatChild& child : flattenChildren(view))
        if (auto text = child.view.node().text())
            texts.push_back(*text);
    return texts;
}

// Five sections are expected. The two leading loose labels make one, the explicit section makes
// one, the for-each makes one per name (two), and the trailing loose label makes one.
TEST(Sections, EachSectionIsOneSectionAndLooseViewsBetweenThemFormOneEach) {
    const std::vector<std::string> names{"b", "c"};
    const View content = Group({
        Label("loose 1"),
        Label("loose 2"),
        Section(Group({Label("row 1"), Label("row 2")}), Label("Header")),
        ForEach(names,
                [](const std::string& name) {
                    // Arguments run content, header, footer, as the checks on sections[1] and
                    // sections[3] show. Here the header is empty and the footer carries the name.
                    return Section(Label(name), EmptyView(), Label("footer " + name));
                }),
        Label("loose 3"),
    });
    const std::vector<SectionConfiguration> sections = sectionsOf(content);
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(textsIn(sections[0].content), (std::vector<std::string>{"loose 1", "loose 2"}));
    // A run of loose views gets a section with no header.
    EXPECT_TRUE(sections[0].header.isEmpty());
    EXPECT_EQ(textsIn(sections[1].header), std::vector<std::string>{"Header"});
    EXPECT_EQ(textsIn(sections[1].content), (std::vector<std::string>{"row 1", "row 2"}));
    EXPECT_TRUE(sections[1].footer.isEmpty());
    EXPECT_EQ(sections[2].id, AnyHashable(std::string("b"))) << "a for-each's sections carry its ids";
    EXPECT_EQ(sections[3].id, AnyHashable(std::string("c")));
    EXPECT_EQ(textsIn(sections[3].footer), std::vector<std::string>{"footer c"});
    EXPECT_EQ(textsIn(sections[4].content), std::vector<std::string>{"loose 3"});
    // Identities are distinct and stable across rebuilds of the same content.
    const std::vector<SectionConfiguration> again = sectionsOf(content);
    // Each id must equal its counterpart from the second enumeration and differ from every later
    // section's id, checked pairwise.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(again[i].id, sections[i].id);
        for (std::size_t j = i + 1; j < sections.size(); ++j)
            EXPECT_FALSE(sections[i].id == sections[j].id);
    }
    // An empty view yields no sections at all, not one empty section.
    EXPECT_TRUE(sectionsOf(EmptyView()).empty());
}

/// Draws one label per section, naming its header (or "-").
struct HeaderListStyle final : FormStyle {
    // Draws each section's header only. The first header text is used, or "-" when the header has
    // no text. The section contents are never drawn.
    View makeBody(Context&, const FormStyleConfiguration& configuration) const override {
        ViewList rows;
        for (const SectionConfiguration& section : sectionsOf(configuration.content)) {
            const auto texts = textsIn(section.header);
            rows.push_back(Label(texts.empty() ? "-" : texts.front()));
        }
        return VStack(std::move(rows));
    }
};

// With the custom style, "One" comes from the explicit section's header and "-" from the loose
// label's headerless section. "row" is absent because the style draws no content.
TEST(Forms, AFormDrawsInTheStyleOfItsEnvironmentAndASectionAloneStacksItsParts) {
    const View content = Group({Section(Label("row"), Label("One")), Label("loose")});
    TestHost styled(Form(content).modifier(formStyle(HeaderListStyle())), {200, 200});
    EXPECT_NE(styled.findText("One"), nullptr);
    EXPECT_NE(styled.findText("-"), nullptr);
    EXPECT_EQ(styled.findText("row"), nullptr);

    TestHost plain(Section(Label("row"), Label("Header"), Label("Footer")), {200, 200});
    const Rect header = plain.frame(plain.findText("Header")), row = plain.frame(plain.findText("row")),
               footer = plain.frame(plain.findText("Footer"));
    // Header, content and footer touch with no spacing between them.
    EXPECT_EQ(row.minY(), header.maxY());
    EXPECT_EQ(footer.minY(), row.maxY());
    EXPECT_EQ(header.minX(), row.minX()) << "leading-aligned";

    // With no style set, the form's contents, loose views included, are drawn.
    TestHost automatic(Form(content), {200, 200});
    EXPECT_NE(automatic.findText("row"), nullptr);
    EXPECT_NE(automatic.findText("loose"), nullptr);
}

} // namespace
