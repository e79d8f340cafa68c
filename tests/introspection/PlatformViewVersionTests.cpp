/*
 * Checks how platform version rows and the descriptors built on them decide whether a view kind
 * applies on the running system. Each row's condition (past, current, future or none) is computed
 * once per process from the reported system version, so those checks run in separate processes.
 * Descriptors turn a condition into the isCurrent and isCurrentOrPast tests. Predicates use those
 * tests to pick the first matching descriptor's selector, or the default selector. The remaining
 * tests cover the warning printed by unavailable descriptors and the scopes of the view kinds.
 */
#include "introspection/ColorPickerType.h"
#include "introspection/FormWithGroupedStyleType.h"
#include "introspection/ListType.h"
#include "introspection/ListCellType.h"
#include "introspection/MapType.h"
#include "introspection/PlatformViewVersion.h"
#include "introspection/ScrollViewType.h"
#include "introspection/SheetType.h"
#include "introspection/ViewControllerType.h"
#include "platform/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

using namespace introspection;
using Condition = PlatformVersionCondition;
using foundation::OperatingSystemVersion;

namespace {

using ListDescriptor = PlatformViewVersion<macOSVersion, ListType, appkit::TableView>;
using ListPredicate = PlatformViewVersionPredicate<ListType, appkit::TableView>;

// Builds a descriptor with no selector of its own; a nullopt condition models a row the system
// gave no condition, which the tests below still treat as available.
ListDescriptor descriptor(std::optional<Condition> condition) {
    return ListDescriptor(macOSVersion{condition});
}

// A descriptor with a selector of its own, told apart by the scope it was asked with.
ListDescriptor descriptorWithSelector(Condition condition, int tag) {
    // The same lambda serves as both receiver and ancestor selector and returns a fresh table
    // carrying the tag, so a select result's tag shows which descriptor's selector a predicate
    // kept.
    auto select = [tag](IntrospectionPlatformViewController&) -> std::shared_ptr<appkit::TableView> {
        auto table = std::make_shared<appkit::TableView>();
        table->setTag(tag);
        return table;
    };
    return ListDescriptor(macOSVersion{condition}, IntrospectionSelector<appkit::TableView>{select, select});
}

// Any condition that is neither past nor current prints as "future".
const char* name(Condition c) {
    return c == Condition::past ? "past" : c == Condition::current ? "current" : "future";
}

// The seven rows as read in this process.
std::string rowsText() {
    // Each row is followed by a space, so the expected strings in the rows test end with a
    // trailing space.
    std::string text;
    for (const macOSVersion* row :
         {&macOSVersion::macOS10_15(), &macOSVersion::macOS10_15_4(), &macOSVersion::macOS11(),
          &macOSVersion::macOS12(), &macOSVersion::macOS13(), &macOSVersion::macOS14(),
          &macOSVersion::macOS15()})
        text += std::string(row->condition ? name(*row->condition) : "none") + " ";
    return text;
}

// In a fresh process (the rows are computed once per process): runs as `version` and exits 0
// when the rows read `expected`.
void expectRowsOn(OperatingSystemVersion version, const std::string& expected) {
    // Must run before anything reads a row, because the first read fixes the rows for the rest of
    // the process.
    foundation::ProcessInfo::setOperatingSystemVersionForTesting(version);
    const std::string rows = rowsText();
    // Asked once, the rows stay as they are when the reported version changes later.
    foundation::ProcessInfo::setOperatingSystemVersionForTesting(OperatingSystemVersion{9, 0, 0});
    // Reading again under a version older than every row must give the same text; a cached result
    // is the only way the two strings can match.
    const std::string again = rowsText();
    // Inside a death test the child reports by exit code, so a mismatch writes both readings to
    // stderr and exits 1.
    if (rows != expected || again != rows) {
        std::cerr << "rows: " << rows << "| again: " << again;
        std::exit(1);
    }
    std::exit(0);
}

} // namespace

TEST(PlatformVersionTest, RowsFollowTheRunningSystemAndAreComputedOnce) {
    // The threadsafe style runs each EXPECT_EXIT child as a freshly started copy of the test
    // binary, so every case starts with no rows computed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        OperatingSystemVersion os;
        std::string rows; // 10.15, 10.15.4, 11, 12, 13, 14, 15
    };
    // For example, 10.15.3 leaves the 10.15.4 row future while 10.15.4 makes it current. 12.6.1
    // makes the 12 row current and every earlier row past. At 16.0.0 no row is current.
    const Case cases[] = {
        {{10, 15, 0}, "current future future future future future future "},
        {{10, 15, 3}, "current future future future future future future "},
        {{10, 15, 4}, "current current future future future future future "},
        {{11, 0, 0}, "past past current future future future future "},
        {{12, 6, 1}, "past past past current future future future "},
        {{13, 2, 0}, "past past past past current future future "},
        {{14, 0, 0}, "past past past past past current future "},
        {{15, 0, 0}, "past past past past past past current "},
        {{16, 0, 0}, "past past past past past past past "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.os.majorVersion) + "." + std::to_string(c.os.minorVersion) + "." +
                     std::to_string(c.os.patchVersion));
        // The empty pattern accepts any stderr output, so only the exit code decides the case.
        EXPECT_EXIT(expectRowsOn(c.os, c.rows), testing::ExitedWithCode(0), "");
    }
}

TEST(PlatformVersionTest, DescriptorConditionsGiveTheTwoTests) {
    struct Case {
        std::optional<Condition> condition;
        bool current, currentOrPast;
    };
    // A missing condition fails both tests, just as future does, yet the descriptor stays
    // available.
    const Case cases[] = {
        {Condition::past, false, true},
        {Condition::current, true, true},
        {Condition::future, false, false},
        {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        const ListDescriptor d = descriptor(c.condition);
        EXPECT_TRUE(d.isAvailable());
        EXPECT_EQ(d.isCurrent(), c.current);
        EXPECT_EQ(d.isCurrentOrPast(), c.currentOrPast);
        EXPECT_FALSE(d.selector().has_value());
    }
}

TEST(PlatformVersionTest, PredicatesTakeTheFirstMatchingDescriptor) {
    // Creating an unavailable descriptor prints a warning; it is captured and dropped to keep the
    // test output quiet.
    testing::internal::CaptureStdout();
    const ListDescriptor unavailable = ListDescriptor::unavailable("Sources/List.swift", 7);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(unavailable.isCurrent());
    EXPECT_FALSE(unavailable.isCurrentOrPast());
    EXPECT_FALSE(unavailable.version().has_value());

    const auto past = descriptor(Condition::past), current = descriptor(Condition::current),
               future = descriptor(Condition::future);
    struct Case {
        const char* what;
        ListPredicate predicate;
        bool applies;
    };
    // The braced-list form needs an available entry whose row is current, so a list of past rows
    // alone fails. The orLater form accepts a current or past row. Unavailable entries never
    // match.
    const Case cases[] = {
        {"list holding the current row", ListPredicate::macOS({past, current, future}), true},
        {"list of past and future rows", ListPredicate::macOS({past, future}), false},
        {"list of past rows only (a newer system)", ListPredicate::macOS({past, past, past}), false},
        {"empty list", ListPredicate::macOS({}), false},
        {"unavailable entries are skipped", ListPredicate::macOS({unavailable, unavailable, current}), true},
        {"only unavailable entries", ListPredicate::macOS({unavailable, unavailable}), false},
        {"from a past row", ListPredicate::macOS(past, orLater), true},
        {"from the current row", ListPredicate::macOS(current, orLater), true},
        {"from a future row", ListPredicate::macOS(future, orLater), false},
        {"from an unavailable row", ListPredicate::macOS(unavailable, orLater), false},
        {"deduced from a braced list", introspection::macOS({future, current}), true},
        {"deduced from form", introspection::macOS(past, orLater), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.predicate.selector.has_value(), c.applies) << c.what;

    // A matching descriptor without a selector gives the default one, with both parts.
    const ListPredicate plain = ListPredicate::macOS(current, orLater);
    // The default selector is supplied whenever the matching descriptor has none.
    ASSERT_TRUE(plain.selector);
    EXPECT_TRUE(plain.selector->receiverSelector && plain.selector->ancestorSelector);

    // The first matching descriptor's own selector wins, even when a later one matches too.
    auto controller = IntrospectionPlatformViewController::create(foundation::UUID(), nullptr);
    // Tag 1's row is future and is skipped. Tag 2 is the first current entry, so its selector is
    // kept even though tag 3 also matches.
    const ListPredicate own = ListPredicate::macOS({descriptorWithSelector(Condition::future, 1),
                                                    descriptorWithSelector(Condition::current, 2),
                                                    descriptorWithSelector(Condition::current, 3)});
    ASSERT_TRUE(own.selector);
    EXPECT_EQ(own.selector->select(*controller, IntrospectionScope::receiver)->tag(), 2);
}

// On this platform, predicates built for iOS, tvOS or visionOS give no selector, whatever rows or
// forms they are given.
TEST(PlatformVersionTest, OtherPlatformsNeverApplyHere) {
    using MapPredicate = PlatformViewVersionPredicate<MapType, appkit::MapView>;
    EXPECT_FALSE(MapPredicate::iOS({MapType::iOS14(), MapType::iOS15(), MapType::iOS18()}).selector);
    EXPECT_FALSE(MapPredicate::iOS(MapType::iOS14(), orLater).selector);
    EXPECT_FALSE(MapPredicate::tvOS(MapType::tvOS17(), orLater).selector);
    EXPECT_FALSE(MapPredicate::tvOS({MapType::tvOS16()}).selector);
    EXPECT_FALSE(MapPredicate::visionOS({MapType::visionOS1(), MapType::visionOS2()}).selector);
    EXPECT_FALSE(MapPredicate::visionOS(MapType::visionOS1(), orLater).selector);
    // This row has a version but no condition.
    EXPECT_FALSE(MapType::visionOS2().version()->condition.has_value());
}

TEST(PlatformVersionTest, UnavailableWarningNamesTheFileAndLine) {
    testing::internal::CaptureStdout();
    (void)ListDescriptor::unavailable("/Users/someone/Sources/ViewIntrospection/ColorPicker.swift", 82);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Only the file's base name and the line number appear in the message and the issue title. The
    // directory part of the path is left out, which the check below confirms.
    const std::string expected =
        "If you're seeing this, someone forgot to mark ColorPicker.swift:82 as unavailable.\n\n"
        "This won't have any effect, but it should be disallowed altogether.\n\n"
        "Please report it upstream so we can properly fix it by using the following link:\n\n"
        "https://git.tarnu.app/tarnu/view-introspection/issues/new"
        "?title=`ColorPicker.swift:82`+should+be+marked+unavailable\n";
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(printed.find("Users"), std::string::npos);
}

namespace {

// The line of `introspection/<file>` that holds the `occurrence`-th unavailable descriptor.
int unavailableLine(const std::string& file, int occurrence) {
    // Line numbers start at 1. Because of short-circuiting, occurrence counts down only on lines
    // that contain the call text. The function returns -1 when the file cannot be read or holds
    // fewer matching lines.
    std::ifstream source(std::string(TARNU_SOURCE_DIR) + "/introspection/" + file);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find("::unavailable(") != std::string::npos && --occurrence == 0)
            return number;
    return -1;
}

} // namespace

TEST(CatalogueTest, UnavailableDescriptorsWarnOnceWhenFirstRead) {
    testing::internal::CaptureStdout();
    // The first access creates the row, so the warning appears now and names the catalogue source
    // line found by unavailableLine.
    const auto& first = ColorPickerType::macOS10_15();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string place = "ColorPickerType.cpp:" + std::to_string(unavailableLine("ColorPickerType.cpp", 1));
    EXPECT_NE(printed.find("forgot to mark " + place + " as unavailable."), std::string::npos) << printed;
    EXPECT_NE(printed.find("?title=`" + place + "`+should+be+marked+unavailable\n"), std::string::npos);
    EXPECT_FALSE(first.isAvailable());

    testing::internal::CaptureStdout();
    // A second access prints nothing and returns the same object, so each row is built and warned
    // about only once.
    const auto& again = ColorPickerType::macOS10_15();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(&first, &again);

    // A predicate made only of unavailable rows never applies.
    testing::internal::CaptureStdout();
    // Building the predicate reads the three rows for the first time, so one capture collects
    // three warnings, one per source line.
    const auto formPredicate =
        PlatformViewVersionPredicate<FormWithGroupedStyleType, appkit::ScrollView>::macOS(
            {FormWithGroupedStyleType::macOS10_15(), FormWithGroupedStyleType::macOS11(),
             FormWithGroupedStyleType::macOS12()});
    const std::string formWarnings = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(formPredicate.selector);
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(formWarnings.find("FormWithGroupedStyleType.cpp:" +
                                    std::to_string(unavailableLine("FormWithGroupedStyleType.cpp", n)) +
                                    " as unavailable"),
                  std::string::npos);
}

// Because the 13 row is past, the single-entry list fails while orLater passes. The full list
// passes only because it holds a current entry.
TEST(CatalogueTest, ListDescriptorsOnTheImplementedSystem) {
    // The stand-in reports macOS 15: the list's macOS 13 row is past, so "13 or later" applies.
    const auto& thirteen = ListType::macOS13();
    ASSERT_TRUE(thirteen.version());
    EXPECT_EQ(thirteen.version()->condition, Condition::past);
    // Repeated calls give an equal version and the same object, showing that the row is not
    // rebuilt.
    EXPECT_EQ(ListType::macOS13().version(), thirteen.version());
    EXPECT_EQ(&ListType::macOS13(), &thirteen);
    EXPECT_TRUE(ListPredicate::macOS(thirteen, orLater).selector);
    EXPECT_FALSE(ListPredicate::macOS({thirteen}).selector);
    EXPECT_TRUE(ListPredicate::macOS({ListType::macOS10_15(), ListType::macOS11(), ListType::macOS12(),
                                      thirteen, ListType::macOS14(), ListType::macOS15()})
                    .selector);
}

TEST(CatalogueTest, ScopesOfTheViewKinds) {
    // Checking raw values as well as named scopes ties the option bits down, so changing the
    // encoding breaks these checks even where the named comparisons would still hold.
    EXPECT_EQ(ListType::scope.rawValue, 1u);
    EXPECT_EQ(ScrollViewType::scope, IntrospectionScope::receiver);
    EXPECT_EQ(ListCellType::scope, IntrospectionScope::ancestor);
    EXPECT_EQ(SheetType::scope.rawValue, 2u);
    EXPECT_EQ(ViewControllerType::scope.rawValue, 3u);
    EXPECT_EQ(ViewControllerType::scope,
              (IntrospectionScope{IntrospectionScope::receiver, IntrospectionScope::ancestor}));
}
