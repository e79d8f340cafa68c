// scrollIndicators: the environment's visibility hides the indicators a scroll view would draw.
#include "tests/views/ViewTestSupport.h"

#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

TEST(ScrollIndicators, HiddenOrNeverHideTheIndicatorsOnTheirAxesOnly) {
    struct Case {
        ScrollIndicatorVisibility visibility;
        ScrollAxes axes;
        std::size_t commands; // clip, fill, pop, then one per indicator drawn
    };
    const std::vector<Case> cases{
        {ScrollIndicatorVisibility::automatic, ScrollAxes::both(), 5},
        {ScrollIndicatorVisibility::visible, ScrollAxes::both(), 5},
        {ScrollIndicatorVisibility::hidden, ScrollAxes::both(), 3},
        {ScrollIndicatorVisibility::never, ScrollAxes::both(), 3},
        {ScrollIndicatorVisibility::never, ScrollAxes::verticalOnly(), 4},
        {ScrollIndicatorVisibility::never, ScrollAxes::horizontalOnly(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.visibility));
        TestHost t(scrollIndicators(ScrollView({.axes = ScrollAxes::both()}, Box().frame(400, 400)),
                                    c.visibility, c.axes),
                   {100, 200});
        EXPECT_EQ(t.displayList().commands.size(), c.commands);
    }
    // A scroll view that asks for none shows none, whatever the environment says.
    TestHost none(scrollIndicators(ScrollView({.showsIndicators = false}, Box().frame(50, 400)),
                                   ScrollIndicatorVisibility::visible),
                  {100, 200});
    EXPECT_EQ(none.displayList().commands.size(), 3u);
}
