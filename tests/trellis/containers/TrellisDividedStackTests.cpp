// The public divided stack: children leave with a fade and come in at once; its orientation's
// coded form.
#include "tests/trellis/ContainerTestSupport.h"

#include "platform/foundation/Coder.h"
#include "platform/views/core/Group.h"
#include "trellis/containers/TrellisDividedStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using containertest::opacitiesOf;
using ui::RGBA;

namespace {

// The blocks are drawn in these colours, and opacitiesOf finds their draw commands in the display
// list by colour.
const RGBA red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
// Dividers are drawn in the light scheme's separator colour, so the opacities of this colour give
// one entry per divider.
const RGBA separator = ui::separatorColor(ui::ColorScheme::light);

/// A horizontal divided stack of a red, an optional green and a blue column.
class Columns final : public ui::Component<Columns> {
  public:
    // Each body evaluation replaces this with the state's binding, so the test can switch the
    // green column off and on from outside; before the first render it is a constant true.
    static inline ui::Binding<bool> showsGreen = ui::Binding<bool>::constant(true);
    ui::View body(ui::Context& cx) const {
        auto shows = cx.state<bool>("showsGreen", true);
        showsGreen = shows.binding();
        const bool green_ = shows.get();
        // The flag is captured by value, so the content closure builds the group as of this
        // evaluation.
        return TrellisDividedStack(TrellisDividedStackOrientation::horizontal, [green_] {
            return ui::Group({containertest::block("red", 40, 30, red),
                              ui::If(green_, containertest::block("green", 40, 30, green)),
                              containertest::block("blue", 40, 30, blue)});
        });
    }
};

TEST(TrellisDividedStack, ARemovedChildFadesOutWithItsDividerAndAnInsertedOneShowsAtOnce) {
    ui::TestHost t(Columns(), {300, 100});
    // Three columns give two dividers, both fully opaque.
    EXPECT_EQ(opacitiesOf(t.displayList(), separator), (std::vector<double>{1, 1}));

    Columns::showsGreen.set(false); // no animation in the change: the fade is the stack's own
    t.flush();
    // The test later expects the green column gone after 0.25 seconds, so at 0.125 seconds its
    // opacity should be between 0.2 and 0.8.
    t.advance(0.125);
    const std::vector<double> green_ = opacitiesOf(t.displayList(), green);
    ASSERT_EQ(green_.size(), 1u) << "still drawn while leaving";
    EXPECT_GT(green_[0], 0.2);
    EXPECT_LT(green_[0], 0.8);
    std::vector<double> dividers = opacitiesOf(t.displayList(), separator);
    std::sort(dividers.begin(), dividers.end());
    ASSERT_EQ(dividers.size(), 2u) << "the leaving child's divider fades with it";
    // After sorting, the fading divider comes first, and its opacity equals the green column's
    // opacity.
    EXPECT_NEAR(dividers[0], green_[0], 1e-9);
    EXPECT_EQ(dividers[1], 1);

    // 0.125 + 0.15 = 0.275 seconds, which is past the 0.25-second fade.
    t.advance(0.15);
    EXPECT_TRUE(opacitiesOf(t.displayList(), green).empty()) << "gone after 0.25 seconds";
    EXPECT_EQ(opacitiesOf(t.displayList(), separator), std::vector<double>{1});

    Columns::showsGreen.set(true);
    t.flush();
    // No advance follows the flush, so the inserted column and its divider are at full opacity at
    // once.
    EXPECT_EQ(opacitiesOf(t.displayList(), green), std::vector<double>{1});
    EXPECT_EQ(opacitiesOf(t.displayList(), separator), (std::vector<double>{1, 1}));
}

TEST(TrellisDividedStackOrientation, CodesAsTheNameOfItsCase) {
    using O = TrellisDividedStackOrientation;
    EXPECT_EQ(foundation::allCases<O>(), (std::vector<O>{O::vertical, O::horizontal}));
    EXPECT_EQ(foundation::encode(O::vertical), foundation::Json("vertical"));
    EXPECT_EQ(foundation::decode<O>(foundation::Json("horizontal")), O::horizontal);
    // Decoding an unknown case must throw a DecodingError of kind dataCorrupted; reaching
    // ADD_FAILURE means nothing was thrown.
    try {
        foundation::decode<O>(foundation::Json("diagonal"));
        ADD_FAILURE() << "decoded an unknown orientation";
    } catch (const foundation::DecodingError& error) {
        EXPECT_EQ(error.kind(), foundation::DecodingError::Kind::dataCorrupted);
    }
}

} // namespace
