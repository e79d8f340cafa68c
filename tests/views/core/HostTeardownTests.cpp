// What happens to the views of a host that goes away (a window that closes).
#include "tests/views/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui;
using namespace viewtest;

namespace {

TEST(HostTeardown, TheViewsDisappearActionsRunWhenTheHostGoesAway) {
    auto disappeared = std::make_shared<int>(0);
    {
        TestHost t(VStack({Box().onDisappear([disappeared] { ++*disappeared; }),
                           Box().onDisappear([disappeared] { ++*disappeared; })}),
                   {100, 100});
        t.flush();
        EXPECT_EQ(*disappeared, 0);
    }
    EXPECT_EQ(*disappeared, 2);
}

} // namespace
