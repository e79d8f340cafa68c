/*
 * Checks that the settings value types keep a fixed JSON shape: payload enumerations as one key
 * naming the case over an object of payload fields, string enumerations as their raw strings, and
 * the sheet presentation as three named members. Two helpers do the work: one compares encoding
 * and decoding against a JSON literal, and the other captures the DecodingError a decode must
 * throw so that its kind, type, coding path and message can be checked. A stored-settings record
 * nests these values to show that errors keep their path from the root, and a scoped fake of the
 * operating system version drives the compose control size tests.
 */
#include "trellis/foundation/TrellisCompactPickerStyle.h"
#include "trellis/foundation/TrellisComposeControlSize.h"
#include "trellis/foundation/TrellisComposeStyle.h"
#include "trellis/foundation/TrellisListRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisPaneLayout.h"
#include "trellis/foundation/TrellisPickerRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisSectionLayout.h"
#include "trellis/foundation/TrellisSheetPresentation.h"
#include "trellis/foundation/TrellisSliderLayout.h"
#include "trellis/foundation/TrellisSliderPickerLayout.h"
#include "trellis/foundation/TrellisStepperAlignment.h"
#include "trellis/foundation/TrellisStepperDirection.h"

#include "platform/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

using foundation::DecodingError;
using foundation::Json;

namespace {

// Every "not exactly one case key" failure carries this exact text, whichever type is decoded;
// both the one-key table and the nested-path table compare against it.
constexpr const char* oneKeyMessage = "Invalid number of keys found, expected one.";

// Checks both directions against one literal: encoding the value must equal the parsed JSON, and
// decoding that same JSON must give the value back, so a field one side writes but the other skips
// fails here.
template <class T> void expectRoundTrip(const T& value, const char* json) {
    SCOPED_TRACE(json);
    EXPECT_EQ(foundation::encode(value), Json::parse(json));
    EXPECT_EQ(foundation::decode<T>(Json::parse(json)), value);
}

// Runs `decode` and returns the error it must throw.
DecodingError decodingError(const std::function<void()>& decode) {
    // Only a DecodingError is caught; any other exception leaves this helper and fails the test
    // through gtest.
    try {
        decode();
    } catch (const DecodingError& error) {
        return error;
    }
    // Reached only when decode returned normally: the failure is recorded here, and the
    // dataCorrupted error returned just lets the caller's own checks run on.
    ADD_FAILURE() << "decoding succeeded";
    return DecodingError::dataCorrupted({});
}

// Each case encodes as an object with exactly one key, the case name, holding an object of payload
// fields; a case without payload holds an empty object.
TEST(SettingsValueCoding, PayloadEnumerationsRoundTripWithOneKeyPerCase) {
    expectRoundTrip(TrellisSectionLayout::section(), R"({"section": {}})");
    expectRoundTrip(TrellisSectionLayout::stacked(8), R"({"stacked": {"spacing": 8}})");
    expectRoundTrip(TrellisPaneLayout::none(), R"({"none": {}})");
    expectRoundTrip(TrellisPaneLayout::form(), R"({"form": {}})");
    expectRoundTrip(TrellisPaneLayout::stacked(15), R"({"stacked": {"spacing": 15}})");
    expectRoundTrip(TrellisPaneLayout::stacked(-2.5), R"({"stacked": {"spacing": -2.5}})");
    expectRoundTrip(TrellisCompactPickerStyle::menu, R"({"menu": {}})");
    expectRoundTrip(TrellisCompactPickerStyle::segmented, R"({"segmented": {}})");
    expectRoundTrip(TrellisSliderLayout::regular(), R"({"regular": {}})");
    expectRoundTrip(TrellisSliderLayout::compact(60, true),
                    R"({"compact": {"textBoxWidth": 60, "moveTextBoxToLeadingOnDrag": true}})");
    // An absent text box width is left out of the payload rather than written as null, while the
    // flag is written even when false.
    expectRoundTrip(TrellisSliderLayout::compact(std::nullopt, false),
                    R"({"compact": {"moveTextBoxToLeadingOnDrag": false}})");
    expectRoundTrip(TrellisSliderPickerLayout::regular(), R"({"regular": {}})");
    expectRoundTrip(TrellisSliderPickerLayout::compact(44.5, false),
                    R"({"compact": {"textBoxWidth": 44.5, "moveTextBoxToLeadingOnDrag": false}})");
    expectRoundTrip(TrellisSliderPickerLayout::compact(std::nullopt, true),
                    R"({"compact": {"moveTextBoxToLeadingOnDrag": true}})");
}

// Decoding accepts more than encoding writes: extra payload keys, null optionals and keys naming
// no case are all tolerated.
TEST(SettingsValueCoding, PayloadOfANoPayloadCaseIsOpenedButIgnored) {
    // The section case has no payload fields, so the spacing inside its object is passed over and
    // the plain case results.
    EXPECT_EQ(foundation::decodeJSON<TrellisSectionLayout>(R"({"section": {"spacing": 3}})"),
              TrellisSectionLayout::section());
    EXPECT_EQ(foundation::decodeJSON<TrellisPaneLayout>(R"({"form": {"x": 1}})"), TrellisPaneLayout::form());
    // A null width reads as absent, like a missing one.
    EXPECT_EQ(foundation::decodeJSON<TrellisSliderLayout>(
                  R"({"compact": {"textBoxWidth": null, "moveTextBoxToLeadingOnDrag": true}})"),
              TrellisSliderLayout::compact(std::nullopt, true));
    // Keys that name no case are not counted.
    EXPECT_EQ(foundation::decodeJSON<TrellisPaneLayout>(R"({"none": {}, "stackd": {}})"),
              TrellisPaneLayout::none());
}

// One row of the rejection table: type is the name the error must report, and decode wraps
// decode<T> for that type so a single loop covers several enumerations.
struct OneKeyCase {
    const char* type;
    std::function<void(const Json&)> decode;
    const char* json;
};

// Zero case keys, two or more, or keys that only resemble a case all fail the same way:
// typeMismatch against the enumeration's type, at the value's own position, with the one-key
// message.
TEST(SettingsValueCoding, AnyNumberOfCaseKeysButOneIsATypeMismatch) {
    const auto section = [](const Json& j) { foundation::decode<TrellisSectionLayout>(j); };
    const auto pane = [](const Json& j) { foundation::decode<TrellisPaneLayout>(j); };
    const auto picker = [](const Json& j) { foundation::decode<TrellisCompactPickerStyle>(j); };
    const auto slider = [](const Json& j) { foundation::decode<TrellisSliderLayout>(j); };
    const auto sliderPicker = [](const Json& j) { foundation::decode<TrellisSliderPickerLayout>(j); };
    // The "Section" row shows case keys must match exactly, capitals included; the "other" row has
    // zero case keys, because keys naming no case are skipped.
    const std::vector<OneKeyCase> cases{
        {"TrellisSectionLayout", section, "{}"},
        {"TrellisSectionLayout", section, R"({"section": {}, "stacked": {"spacing": 0}})"},
        {"TrellisSectionLayout", section, R"({"Section": {}})"},
        {"TrellisPaneLayout", pane, "{}"},
        {"TrellisPaneLayout", pane, R"({"none": {}, "form": {}})"},
        {"TrellisPaneLayout", pane, R"({"none": {}, "form": {}, "stacked": {"spacing": 1}})"},
        {"TrellisCompactPickerStyle", picker, "{}"},
        {"TrellisCompactPickerStyle", picker, R"({"menu": {}, "segmented": {}})"},
        {"TrellisSliderLayout", slider, "{}"},
        {"TrellisSliderLayout", slider,
         R"({"regular": {}, "compact": {"moveTextBoxToLeadingOnDrag": true}})"},
        {"TrellisSliderPickerLayout", sliderPicker, R"({"other": {}})"},
        {"TrellisSliderPickerLayout", sliderPicker, R"({"regular": {}, "compact": {}})"},
    };
    for (const OneKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.json);
        const Json json = Json::parse(c.json);
        const DecodingError error = decodingError([&] { c.decode(json); });
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.type(), c.type);
        // Decoded at the root, the one-key failure sits at the value itself, so its path is empty;
        // nested inside a record, the same failure reports the enclosing keys.
        EXPECT_TRUE(error.codingPath().empty());
        EXPECT_STREQ(error.what(), oneKeyMessage);
    }
}

// A settings record as a caller would store it, to see errors inside the values keep their path.
struct StoredSettings {
    TrellisSectionLayout section = TrellisSectionLayout::stacked(0);
    TrellisPaneLayout pane = TrellisPaneLayout::stacked(15);
    std::vector<TrellisSliderLayout> sliders;
    TrellisSheetPresentation sheet;

    // Reads the four members through one keyed container; each nested decode adds its key to the
    // coding path, so an error deep inside a value reports where it lies from the root. A braced
    // list is evaluated left to right, so the first failing member in written order is the one
    // thrown.
    static StoredSettings decode(const foundation::Decoder& decoder) {
        const auto container = decoder.container();
        return {container.decode<TrellisSectionLayout>("section"),
                container.decode<TrellisPaneLayout>("pane"),
                container.decode<std::vector<TrellisSliderLayout>>("sliders"),
                container.decode<TrellisSheetPresentation>("sheet")};
    }
};

// path is the coding path as describe renders it: keys joined by dots, array positions in
// brackets, as in "sliders[1].compact".
struct NestedErrorCase {
    const char* name;
    std::string json;
    DecodingError::Kind kind;
    const char* path;
    const char* description;
};

TEST(SettingsValueCoding, ErrorsInsideNestedValuesCarryTheirCodingPath) {
    using K = DecodingError::Kind;
    // A valid sheet member, key included, shared by every row that breaks some other member.
    const char* sheet = R"("sheet": {"target": "window", "alignment": "centered", "offset": [0, 0]})";
    // Joins four raw fragments into the root object; the first three are bare values placed after
    // their keys, the last is a whole member so sheet rows can replace key and value together.
    auto settings = [&](const std::string& section, const std::string& pane, const std::string& sliders,
                        const std::string& sheetPart) {
        return R"({"section": )" + section + R"(, "pane": )" + pane + R"(, "sliders": )" + sliders + ", " +
               sheetPart + "}";
    };
    // A valid stacked payload that serves both the section and the pane, so each row breaks
    // exactly one place.
    const std::string ok = R"({"stacked": {"spacing": 2}})";
    // Missing keys are reported at the container that lacks them (section.stacked, sheet), while
    // wrong types and unknown strings point at the value itself; the one-number offset fails at
    // index 1 because the point is read as two array entries in turn and the second runs past the
    // end.
    const std::vector<NestedErrorCase> cases{
        {"spacing missing", settings(R"({"stacked": {}})", ok, "[]", sheet), K::keyNotFound,
         "section.stacked",
         "No value associated with key CodingKeys(stringValue: \"spacing\", intValue: nil) (\"spacing\")."},
        {"spacing as text", settings(ok, R"({"stacked": {"spacing": "15"}})", "[]", sheet), K::typeMismatch,
         "pane.stacked.spacing", "Expected to decode Double but found a string instead."},
        {"pane with no case", settings(ok, "{}", "[]", sheet), K::typeMismatch, "pane", oneKeyMessage},
        {"payload not an object", settings(ok, R"({"form": []})", "[]", sheet), K::typeMismatch, "pane.form",
         "Expected to decode Dictionary<String, Any> but found an array instead."},
        {"flag missing in second slider",
         settings(ok, ok, R"([{"regular": {}}, {"compact": {"textBoxWidth": 4}}])", sheet), K::keyNotFound,
         "sliders[1].compact",
         "No value associated with key CodingKeys(stringValue: \"moveTextBoxToLeadingOnDrag\", intValue: "
         "nil) "
         "(\"moveTextBoxToLeadingOnDrag\")."},
        {"flag as number", settings(ok, ok, R"([{"compact": {"moveTextBoxToLeadingOnDrag": 1}}])", sheet),
         K::typeMismatch, "sliders[0].compact.moveTextBoxToLeadingOnDrag",
         "Expected to decode Bool but found a number instead."},
        {"slider with two cases", settings(ok, ok, R"([{"regular": {}, "compact": {}}])", sheet),
         K::typeMismatch, "sliders[0]", oneKeyMessage},
        {"unknown target",
         settings(ok, ok, "[]",
                  R"("sheet": {"target": "Window", "alignment": "centered", "offset": [0, 0]})"),
         K::dataCorrupted, "sheet.target",
         "Cannot initialize TrellisSheetPresentationTarget from invalid String value Window"},
        {"offset with one number",
         settings(ok, ok, "[]", R"("sheet": {"target": "screen", "alignment": "origin", "offset": [4]})"),
         K::valueNotFound, "sheet.offset[1]", "Unkeyed container is at end."},
        {"alignment missing", settings(ok, ok, "[]", R"("sheet": {"target": "screen", "offset": [4, 5]})"),
         K::keyNotFound, "sheet",
         "No value associated with key CodingKeys(stringValue: \"alignment\", intValue: nil) "
         "(\"alignment\")."},
    };
    for (const NestedErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodingError error = decodingError([&] { foundation::decodeJSON<StoredSettings>(c.json); });
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(foundation::describe(error.codingPath()), c.path);
        EXPECT_STREQ(error.what(), c.description);
    }
}

TEST(SettingsValueCoding, SheetPresentationCodesItsThreeFieldsAndOffsetsAdd) {
    // Offsets add component by component: (10, -4) plus (0.5, 1) gives (10.5, -3), which the
    // encoded offset array must show too.
    const TrellisSheetPresentation placed =
        TrellisSheetPresentation::screenCentered().offsetBy({10, -4}).offsetBy({0.5, 1});
    EXPECT_EQ(placed.target, TrellisSheetPresentationTarget::screen);
    EXPECT_EQ(placed.alignment, TrellisSheetPresentationAlignment::centered);
    EXPECT_EQ(placed.offset, (ui::Point{10.5, -3}));
    // The offset encodes as a two-number array, x first, while target and alignment use their raw
    // strings.
    expectRoundTrip(placed, R"({"target": "screen", "alignment": "centered", "offset": [10.5, -3]})");
    expectRoundTrip(TrellisSheetPresentation{TrellisSheetPresentationTarget::window,
                                             TrellisSheetPresentationAlignment::origin,
                                             {1, 2}},
                    R"({"target": "window", "alignment": "origin", "offset": [1, 2]})");
    EXPECT_EQ(TrellisSheetPresentation::windowCentered(), TrellisSheetPresentation{});
    EXPECT_NE(TrellisSheetPresentation::windowCentered(), TrellisSheetPresentation::screenCentered());
}

// names lists each case's raw string in declaration order. Besides both directions for each case,
// an unknown string must fail as dataCorrupted with a message naming the type, and a number must
// fail as typeMismatch.
template <class E> void expectRawStrings(const std::vector<std::string>& names) {
    SCOPED_TRACE(std::string(foundation::RawStringEnum<E>::typeName));
    const std::vector<E> cases = foundation::allCases<E>();
    ASSERT_EQ(cases.size(), names.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case's underlying value equals its position, so allCases yields the cases in
        // declaration order from 0 without gaps.
        EXPECT_EQ(static_cast<std::size_t>(cases[i]), i); // declaration order
        EXPECT_EQ(foundation::encode(cases[i]), Json(names[i]));
        EXPECT_EQ(foundation::decode<E>(Json(names[i])), cases[i]);
    }
    const DecodingError error = decodingError([] { foundation::decode<E>(Json("bogus")); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(std::string(error.what()), "Cannot initialize " +
                                             std::string(foundation::RawStringEnum<E>::typeName) +
                                             " from invalid String value bogus");
    EXPECT_EQ(decodingError([] { foundation::decode<E>(Json(1)); }).kind(),
              DecodingError::Kind::typeMismatch);
}

TEST(SettingsValueCoding, StringValuedEnumerationsCodeAsTheirRawStrings) {
    expectRawStrings<TrellisComposeStyle>({"regular", "inline"});
    expectRawStrings<TrellisComposeControlSize>(
        {"automatic", "extraLarge", "large", "regular", "small", "mini"});
    expectRawStrings<TrellisListRoundedCornerBehavior>({"never", "always", "fixedHeight", "variableHeight"});
    expectRawStrings<TrellisPickerRoundedCornerBehavior>({"never", "always"});
    expectRawStrings<TrellisStepperDirection>(
        {"horizontal", "horizontalAlternate", "vertical", "verticalAlternate"});
    expectRawStrings<TrellisStepperAlignment>({"none", "center", "leading", "trailing"});
    expectRawStrings<TrellisSheetPresentationTarget>({"screen", "window"});
    expectRawStrings<TrellisSheetPresentationAlignment>({"centered", "origin"});
}

// automatic has no platform counterpart and maps to nullopt; every other case maps to the platform
// size of the same name.
TEST(SettingsValueCoding, ComposeControlSizeMapsToThePlatformSizeOfTheSameName) {
    using S = TrellisComposeControlSize;
    using P = ui::ControlSize;
    const std::vector<std::pair<S, std::optional<P>>> cases{
        {S::automatic, std::nullopt}, {S::extraLarge, P::extraLarge}, {S::large, P::large},
        {S::regular, P::regular},     {S::small, P::small},           {S::mini, P::mini},
    };
    for (const auto& [size, platform] : cases)
        EXPECT_EQ(platformControlSize(size), platform);
}

TEST(SettingsValueCoding, BeforeMacOS14ThereIsNoExtraLargeComposeControlSize) {
    using S = TrellisComposeControlSize;
    // Fakes the version ProcessInfo reports for as long as it lives and clears the fake on
    // destruction, so no later test runs under it.
    struct RunningAs {
        explicit RunningAs(foundation::OperatingSystemVersion version) {
            foundation::ProcessInfo::setOperatingSystemVersionForTesting(version);
        }
        ~RunningAs() { foundation::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }
    };
    {
        // At 14.0.0 extraLarge exists everywhere: it maps to a platform size, counts among six
        // cases and decodes. The enclosing block destroys this guard before the next one is made,
        // so the two fakes never overlap.
        RunningAs sonoma({14, 0, 0});
        EXPECT_EQ(platformControlSize(S::extraLarge), ui::ControlSize::extraLarge);
        EXPECT_EQ(foundation::allCases<S>().size(), 6u);
        EXPECT_EQ(foundation::decode<S>(Json("extraLarge")), S::extraLarge);
    }
    // At 13.6.0 extraLarge drops out of every path at once: no platform size, no place in
    // allCases, and neither fromRawValue nor decode accept its raw string, while the other cases
    // are untouched.
    RunningAs ventura({13, 6, 0});
    EXPECT_EQ(platformControlSize(S::extraLarge), std::nullopt) << "each user supplies its own size";
    EXPECT_EQ(platformControlSize(S::large), ui::ControlSize::large);
    EXPECT_EQ(foundation::allCases<S>(),
              (std::vector<S>{S::automatic, S::large, S::regular, S::small, S::mini}));
    EXPECT_EQ(foundation::fromRawValue<S>("extraLarge"), std::nullopt);
    EXPECT_EQ(foundation::fromRawValue<S>("mini"), S::mini);
    const DecodingError error = decodingError([] { foundation::decode<S>(Json("extraLarge")); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_STREQ(error.what(),
                 "Cannot initialize TrellisComposeControlSize from invalid String value extraLarge");
}

TEST(SettingsValueCoding, EqualityAndHashingFollowTheCaseAndPayload) {
    EXPECT_NE(TrellisSectionLayout::section(), TrellisSectionLayout::stacked(0));
    EXPECT_NE(TrellisPaneLayout::stacked(15), TrellisPaneLayout::stacked(16));
    // 0 and -0.0 compare equal as doubles, so their hashes must match too, or a set could hold
    // both.
    EXPECT_EQ(TrellisPaneLayout::stacked(0).hashValue(), TrellisPaneLayout::stacked(-0.0).hashValue());
    EXPECT_NE(TrellisSliderLayout::compact(std::nullopt, false), TrellisSliderLayout::compact(0, false));
    EXPECT_NE(TrellisSliderLayout::compact(10, false), TrellisSliderLayout::compact(10, true));
    EXPECT_EQ(TrellisSliderLayout::compact(10, true).asCompact()->textBoxWidth, 10);

    // The second stacked(15) equals the first and is dropped, so four inserts leave three members.
    const std::unordered_set<TrellisPaneLayout> panes{TrellisPaneLayout::none(), TrellisPaneLayout::form(),
                                                      TrellisPaneLayout::stacked(15),
                                                      TrellisPaneLayout::stacked(15)};
    EXPECT_EQ(panes.size(), 3u);
    EXPECT_EQ(TrellisPaneLayout::stacked(15).stackedSpacing(), 15);
    EXPECT_EQ(TrellisPaneLayout::form().stackedSpacing(), std::nullopt);
}

} // namespace
