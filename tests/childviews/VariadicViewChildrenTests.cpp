/*
 * Tests that VariadicViewChildren flattens a view's content into an ordered, indexable list of
 * children. Each child is read back for its text, its identity, its traits and its tag. Index
 * arithmetic, slices and bounds are checked on fixed four- and two-element lists, and an
 * out-of-range access is expected to end the process. The last tests put the children into hosted
 * views, where a unary variadic view counts as one child of an enclosing list and a multi variadic
 * view counts as each of its views.
 */
#include "childviews/MultiVariadicView.h"
#include "childviews/UnaryVariadicView.h"
#include "childviews/UnaryView.h"
#include "childviews/VariadicViewChildren.h"
#include "childviews/ViewTraitKey.h"

#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Index = VariadicViewChildren::Index;

ui::View label(const std::string& text) {
    return ui::Text::verbatim(text);
}

/// The text a child shows, looked for through its modifiers.
std::string textOf(const ui::View& view) {
    // Modifiers such as padding wrap the text node, so the walk follows each wrapped content
    // inward until a node carries text or the chain ends.
    for (const ui::ViewNode* node = &view.node(); node;) {
        if (auto text = node->text())
            return *text;
        const ui::View* content = node->wrappedContent();
        node = content ? &content->node() : nullptr;
    }
    return "?";
}

std::vector<std::string> textsOf(const VariadicViewChildren& children) {
    std::vector<std::string> texts;
    for (const auto& child : children)
        texts.push_back(textOf(child.content()));
    return texts;
}

/// Each child's identity as an int or a string when it is one, "structural" otherwise.
std::vector<std::string> idsOf(const VariadicViewChildren& children) {
    std::vector<std::string> ids;
    for (const auto& child : children) {
        // The typed reads are tried in this order. A child whose identity is none of the three
        // shows as "?", which matches no expected list.
        if (auto number = child.id<int>())
            ids.push_back(std::to_string(*number));
        else if (auto text = child.id<std::string>())
            ids.push_back(*text);
        else if (child.id<StructuralChildIdentity>())
            ids.push_back("structural");
        else
            ids.push_back("?");
    }
    return ids;
}

struct EnumerationCase {
    std::string name;
    ui::View content;
    std::vector<std::string> texts;
    std::vector<std::string> ids;
};

class ChildEnumeration : public testing::TestWithParam<EnumerationCase> {};

TEST_P(ChildEnumeration, YieldsTheWrittenChildrenInOrderWithTheirIdentities) {
    const EnumerationCase& c = GetParam();
    const VariadicViewChildren children(c.content);
    EXPECT_EQ(textsOf(children), c.texts);
    EXPECT_EQ(idsOf(children), c.ids);
    // The count, isEmpty and the index range must agree with the number of expected texts, and a
    // collection read from a whole view starts at index 0.
    EXPECT_EQ(children.count(), static_cast<Index>(c.texts.size()));
    EXPECT_EQ(children.isEmpty(), c.texts.empty());
    EXPECT_EQ(children.startIndex(), 0);
    EXPECT_EQ(children.endIndex(), children.count());
    // This compares every pair of indices, each index with itself included: two identities are
    // equal exactly when their indices are.
    for (Index i = children.startIndex(); i < children.endIndex(); ++i)
        for (Index j = children.startIndex(); j < children.endIndex(); ++j)
            EXPECT_EQ(children[i].id() == children[j].id(), i == j)
                << "identities are unique: " << i << ", " << j;
}

// Shared by the for-each cases. The order 7, 3, 9 is unsorted, so the expected lists show that the
// children follow the vector's order.
const std::vector<int> numbers{7, 3, 9};

// Groups, nested groups and the chosen branch of a conditional flatten into their children, while
// empty views and a false condition with no else branch add none. For-each children take their
// element as identity, an explicit id replaces the structural one, and every other child is
// structural.
INSTANTIATE_TEST_SUITE_P(
    Contents, ChildEnumeration,
    testing::Values(
        EnumerationCase{"Empty", ui::EmptyView(), {}, {}},
        EnumerationCase{"EmptyGroup", ui::Group({}), {}, {}},
        EnumerationCase{"OneChild", label("A"), {"A"}, {"structural"}},
        EnumerationCase{"StaticList",
                        ui::Group({label("A"), label("B"), label("C")}),
                        {"A", "B", "C"},
                        {"structural", "structural", "structural"}},
        EnumerationCase{"ForEach",
                        ui::ForEach(numbers, [](int n) { return label("n" + std::to_string(n)); }),
                        {"n7", "n3", "n9"},
                        {"7", "3", "9"}},
        EnumerationCase{
            "StaticThenForEach",
            ui::Group({label("A"), ui::ForEach(numbers, [](int n) { return label(std::to_string(n)); }),
                       label("Z")}),
            {"A", "7", "3", "9", "Z"},
            {"structural", "7", "3", "9", "structural"}},
        EnumerationCase{"ConditionalTrueBranch",
                        ui::Group({label("A"), ui::If(true, label("yes"), label("no")), label("B")}),
                        {"A", "yes", "B"},
                        {"structural", "structural", "structural"}},
        EnumerationCase{"ConditionalFalseBranch",
                        ui::Group({label("A"), ui::If(false, label("yes"), label("no")), label("B")}),
                        {"A", "no", "B"},
                        {"structural", "structural", "structural"}},
        EnumerationCase{"AbsentConditionalAndEmptyViews",
                        ui::Group({ui::If(false, label("hidden")), label("A"), ui::EmptyView()}),
                        {"A"},
                        {"structural"}},
        EnumerationCase{"NestedGroups",
                        ui::Group({label("A"), ui::Group({label("B"), ui::Group({label("C")})}), label("D")}),
                        {"A", "B", "C", "D"},
                        {"structural", "structural", "structural", "structural"}},
        EnumerationCase{"ExplicitIdentity",
                        ui::Group({label("A").id("first"), label("B")}),
                        {"A", "B"},
                        {"first", "structural"}}),
    [](const testing::TestParamInfo<EnumerationCase>& test) { return test.param.name; });

TEST(ChildIdentity, IsStableAcrossReadsAndFollowsTheBranch) {
    // Both branches show the same text, so only the branch taken can tell their second children
    // apart.
    auto content = [](bool flag) { return ui::Group({label("A"), ui::If(flag, label("B"), label("B"))}); };
    const VariadicViewChildren first(content(true)), again(content(true)), other(content(false));
    EXPECT_EQ(first[0].id(), again[0].id());
    EXPECT_EQ(first[1].id(), again[1].id());
    EXPECT_EQ(first[0].id(), other[0].id());
    EXPECT_NE(first[1].id(), other[1].id()) << "the other branch is another view";
}

TEST(ChildIdentity, TypedReadMatchesOnlyTheIdentifiersType) {
    const VariadicViewChildren children(ui::ForEach(numbers, [](int n) { return label(std::to_string(n)); }));
    // The identity of the for-each element 3 is an int, so reading it as a string or a double
    // yields nullopt, not a converted value.
    EXPECT_EQ(children[1].id<int>(), 3);
    EXPECT_EQ(children[1].id<std::string>(), std::nullopt);
    EXPECT_EQ(children[1].id<double>(), std::nullopt);
}

const ViewTraitKey<int> rank{"rank", -1};
const ViewTraitKey<bool> isPinned{"isPinned", false};

TEST(ChildTraits, ReadTheValueSetOnTheChildOrTheKeysDefault) {
    // A has rank 2 under padding, B has only a tag, and C has only isPinned. Every other read
    // returns the key's default: -1 for rank, false for isPinned.
    const VariadicViewChildren children(ui::Group(
        {label("A").trait(rank, 2).padding(4), label("B").tag("b"), label("C").trait(isPinned, true)}));
    EXPECT_EQ(children[0][rank], 2) << "traits pass outwards through modifiers";
    EXPECT_EQ(children[1][rank], -1);
    EXPECT_EQ(children[2][rank], -1);
    EXPECT_FALSE(children[0][isPinned]);
    EXPECT_TRUE(children[2][isPinned]);
    ASSERT_TRUE(children[1].tag().has_value());
    EXPECT_EQ(*children[1].tag(), ui::AnyHashable("b"));
    EXPECT_FALSE(children[0].tag().has_value());
}

TEST(ChildTraits, WritingOnACopyChangesOnlyThatCopyAndTravelsWithItsView) {
    const VariadicViewChildren children(ui::Group({label("A"), label("B")}));
    auto copy = children[0];
    copy.setTrait(rank, 5);
    EXPECT_EQ(copy[rank], 5);
    EXPECT_EQ(children[0][rank], -1);

    // The modified element goes back into a group as a view, so the trait travels with it. Reading
    // the new group sees rank 5 on it and the default on the untouched B, and the element keeps
    // the identity it had in the first read.
    const VariadicViewChildren reread(ui::Group({copy, children[1]}));
    EXPECT_EQ(reread[0][rank], 5);
    EXPECT_EQ(reread[1][rank], -1);
    EXPECT_EQ(reread[0].id(), children[0].id()) << "a shown element keeps its identity";
}

TEST(ChildCollection, IndexOperationsFollowTheCollectionRules) {
    const VariadicViewChildren children(ui::Group({label("A"), label("B"), label("C"), label("D")}));
    EXPECT_EQ(children.indexAfter(0), 1);
    EXPECT_EQ(children.indexBefore(4), 3);
    // Moving from 1 by 3 lands on the end index 4, which is allowed, and moving from 3 by −3 lands
    // on 0. distance(3, 1) counts backward, so it is negative.
    EXPECT_EQ(children.index(1, 3), 4);
    EXPECT_EQ(children.index(3, -3), 0);
    EXPECT_EQ(children.distance(3, 1), -2);
    EXPECT_EQ(children.indices(), std::make_pair(Index{0}, Index{4}));

    struct Limited {
        Index from, by, limit;
        std::optional<Index> expected;
    };
    // nullopt means the move would pass the limit. From 0 by 3 passes limit 2, while from 0 by 2
    // stops on it; from 3 by −3 passes limit 1, while from 3 by −2 stops on it. A limit equal to
    // the start, as in {1,1,1} and {2,−1,2}, blocks any non-zero move, and a zero move returns the
    // start.
    for (const Limited& c :
         {Limited{0, 2, 2, 2}, Limited{0, 3, 2, std::nullopt}, Limited{1, 1, 1, std::nullopt},
          Limited{0, 2, 4, 2}, Limited{3, -2, 1, 1}, Limited{3, -3, 1, std::nullopt}, Limited{2, 0, 2, 2},
          Limited{2, -1, 2, std::nullopt}})
        EXPECT_EQ(children.index(c.from, c.by, c.limit), c.expected)
            << c.from << " by " << c.by << " limited by " << c.limit;

    // A slice keeps the parent's indices: it runs from 1 to 3, and its element at 1 has the same
    // identity as the parent's element at 1.
    const auto slice = children[{1, 3}];
    EXPECT_EQ(slice.startIndex(), 1);
    EXPECT_EQ(slice.endIndex(), 3);
    EXPECT_EQ(textsOf(slice), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(slice[1].id(), children[1].id());
    EXPECT_TRUE((children[{2, 2}].isEmpty()));

    EXPECT_EQ(children.toArray().size(), 4u);
    EXPECT_EQ(std::distance(children.begin(), children.end()), 4);
    static_assert(std::random_access_iterator<VariadicViewChildren::Iterator>);
}

TEST(ChildCollectionDeathTest, AnIndexOutsideTheBoundsStopsTheProcess) {
    // The threadsafe style runs each death check in a freshly started copy of the test binary
    // rather than a fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VariadicViewChildren children(ui::Group({label("A"), label("B")}));
    // Each access below goes past an edge of the two-element list, where index 2 is its end, and
    // each is expected to abort with a message containing "out of bounds".
    EXPECT_DEATH((void)children[2], "out of bounds");
    EXPECT_DEATH((void)children[-1], "out of bounds");
    EXPECT_DEATH((void)children.indexAfter(2), "out of bounds");
    EXPECT_DEATH((void)children.indexBefore(0), "out of bounds");
    EXPECT_DEATH((void)children.index(1, 2), "out of bounds");
    EXPECT_DEATH((void)(children[{1, 3}]), "out of bounds");
    const auto slice = children[{1, 2}];
    // The slice from 1 to 2 holds only index 1, so index 0, valid in the parent, is outside the
    // slice's bounds.
    EXPECT_DEATH((void)slice[0], "out of bounds");
}

// ---- the variadic views in a host ----------------------------------------------------------------

/// Rows separated by a divider label, the last row recognised by its identity.
ui::View dividedRows(const VariadicViewChildren& children) {
    // An empty collection has no last element to read, so it is answered before lastId is taken.
    if (children.isEmpty())
        return label("nothing");
    const auto lastId = children[children.endIndex() - 1].id();
    // The for-each is keyed by each child's identity. Every child but the one with lastId gets a
    // divider after it, so n children give n − 1 dividers.
    return ui::VStack(ui::VStackOptions{},
                      ui::ForEach(
                          children, [](const VariadicViewChildren::Element& child) { return child.id(); },
                          [lastId](const VariadicViewChildren::Element& child) {
                              return ui::Group({child, ui::If(child.id() != lastId, label("—"))});
                          }));
}

TEST(UnaryVariadicViewHost, BuildsTheBodyFromTheChildrenAndShowsThem) {
    struct Case {
        const char* name;
        ui::View content;
        std::size_t dividers;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"empty", ui::EmptyView(), 0, {"nothing"}},
        {"one", label("A"), 0, {"A"}},
        {"three with a for-each",
         ui::Group({label("A"),
                    ui::ForEach(std::vector<int>{1, 2}, [](int n) { return label(std::to_string(n)); })}),
         2,
         {"A", "1", "2"}},
    };
    for (const Case& c : cases) {
        // Counts how many times the body closure runs while the host builds the view; each case
        // expects exactly one run.
        int bodies = 0;
        ui::TestHost host(UnaryVariadicView(c.content,
                                            [&bodies](const VariadicViewChildren& children) {
                                                ++bodies;
                                                return dividedRows(children);
                                            }),
                          {200, 300});
        EXPECT_EQ(bodies, 1) << c.name;
        // For the three-child case, A, 1 and 2 are shown with dividers after A and 1, giving 2. A
        // single child, or the "nothing" placeholder, has none.
        EXPECT_EQ(host.findAll([](const ui::Element& e) { return e.node().text() == "—"; }).size(),
                  c.dividers)
            << c.name;
        for (const auto& text : c.shown)
            EXPECT_NE(host.findText(text), nullptr) << c.name << ": " << text;
    }
}

TEST(VariadicViewsInAList, UnaryCountsAsOneChildAndMultiAsEachOfItsViews) {
    auto threeLabels = ui::Group({label("A"), label("B"), label("C")});
    auto passThrough = [](const VariadicViewChildren& children) { return children; };
    struct Case {
        const char* name;
        ui::View view;
        Index children;
    };
    const Case cases[] = {
        {"unary variadic", UnaryVariadicView(threeLabels, passThrough), 1},
        {"multi variadic", MultiVariadicView(threeLabels, passThrough), 3},
        {"unary view", UnaryView(threeLabels), 1},
        {"children as a view", VariadicViewChildren(threeLabels), 3},
    };
    for (const Case& c : cases) {
        // The label "before" adds one child. A wrapper that counts as one child gives a total of
        // 2, and one that contributes each of the three views gives 4.
        const VariadicViewChildren outer(ui::Group({label("before"), c.view}));
        EXPECT_EQ(outer.count(), c.children + 1) << c.name;
    }
    const VariadicViewChildren multi(MultiVariadicView(threeLabels, passThrough));
    EXPECT_EQ(textsOf(multi), (std::vector<std::string>{"A", "B", "C"}));
}

} // namespace
