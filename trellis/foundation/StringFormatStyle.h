#pragma once
// A format style from text to text for the kit's text fields. Formatting leaves the text as it
// is; parsing normalises what the user typed by the style's strategy: unchanged (`identity`), or
// reduced to hexadecimal digits in one letter case, optionally behind "#" or a chosen prefix
// (`hex`). All three types are values with equality, hashing and keyed coding.
#include "platform/foundation/Coder.h"
#include "platform/views/drawing/TextCase.h"
#include "trellis/foundation/TrellisHashing.h"

#include <string>
#include <string_view>

class StringFormatStyle {
  public:
    /// The hexadecimal normalisations: the text is case-converted, then every character other
    /// than a digit or a letter a-f in that case is removed, then a prefix is put in front.
    class HexStrategy {
      public:
        enum class Case { custom, lowercased, uppercased, lowercasedWithWell, uppercasedWithWell };
        static constexpr std::string_view typeName = "StringFormatStyle.HexStrategy";

        struct Custom {
            ui::TextCase textCase = ui::TextCase::uppercase;
            std::string prefix;
            friend bool operator==(const Custom&, const Custom&) = default;
        };

        /// `prefix` followed by the upper- or lower-cased digits.
        static HexStrategy custom(ui::TextCase textCase, std::string prefix) {
            return HexStrategy(Case::custom, {textCase, std::move(prefix)});
        }
        static HexStrategy lowercased() { return HexStrategy(Case::lowercased, {}); }
        static HexStrategy uppercased() { return HexStrategy(Case::uppercased, {}); }
        /// "#" followed by the lower-cased digits.
        static HexStrategy lowercasedWithWell() { return HexStrategy(Case::lowercasedWithWell, {}); }
        /// "#" followed by the upper-cased digits.
        static HexStrategy uppercasedWithWell() { return HexStrategy(Case::uppercasedWithWell, {}); }

        Case kind() const { return kind_; }
        /// The payload of `custom`; null otherwise.
        const Custom* asCustom() const { return kind_ == Case::custom ? &custom_ : nullptr; }

        /// Never fails.
        std::string parse(std::string_view text) const;

        friend bool operator==(const HexStrategy&, const HexStrategy&) = default;
        std::size_t hashValue() const;
        void encode(foundation::Encoder& encoder) const;
        static HexStrategy decode(const foundation::Decoder& decoder);

      private:
        HexStrategy(Case kind, Custom custom) : kind_(kind), custom_(std::move(custom)) {}
        Case kind_;
        Custom custom_; // the default payload unless custom
    };

    class Strategy {
      public:
        enum class Case { hex, identity };
        static constexpr std::string_view typeName = "StringFormatStyle.Strategy";

        static Strategy hex(HexStrategy strategy) { return Strategy(Case::hex, std::move(strategy)); }
        static Strategy identity() { return Strategy(Case::identity, HexStrategy::lowercased()); }

        Case kind() const { return kind_; }
        /// The payload of `hex`; null for `identity`.
        const HexStrategy* asHex() const { return kind_ == Case::hex ? &hex_ : nullptr; }

        /// `identity` gives the text unchanged; `hex` its normalisation. Never fails.
        std::string parse(std::string_view text) const;

        friend bool operator==(const Strategy&, const Strategy&) = default;
        std::size_t hashValue() const { return trellisHash(static_cast<int>(kind_), hex_.hashValue()); }
        void encode(foundation::Encoder& encoder) const;
        static Strategy decode(const foundation::Decoder& decoder);

      private:
        Strategy(Case kind, HexStrategy hex) : kind_(kind), hex_(std::move(hex)) {}
        Case kind_;
        HexStrategy hex_; // lowercased unless hex
    };

    static constexpr std::string_view typeName = "StringFormatStyle";

    explicit StringFormatStyle(Strategy strategy) : parseStrategy(std::move(strategy)) {}
    static StringFormatStyle hex(HexStrategy strategy) {
        return StringFormatStyle(Strategy::hex(std::move(strategy)));
    }
    static StringFormatStyle identity() { return StringFormatStyle(Strategy::identity()); }

    Strategy parseStrategy;

    /// The text unchanged, whatever the strategy.
    std::string format(std::string_view text) const { return std::string(text); }
    std::string parse(std::string_view text) const { return parseStrategy.parse(text); }

    friend bool operator==(const StringFormatStyle&, const StringFormatStyle&) = default;
    std::size_t hashValue() const { return parseStrategy.hashValue(); }
    void encode(foundation::Encoder& encoder) const;
    static StringFormatStyle decode(const foundation::Decoder& decoder);
};

template <> struct std::hash<StringFormatStyle::HexStrategy> {
    std::size_t operator()(const StringFormatStyle::HexStrategy& value) const noexcept {
        return value.hashValue();
    }
};
template <> struct std::hash<StringFormatStyle::Strategy> {
    std::size_t operator()(const StringFormatStyle::Strategy& value) const noexcept {
        return value.hashValue();
    }
};
template <> struct std::hash<StringFormatStyle> {
    std::size_t operator()(const StringFormatStyle& value) const noexcept { return value.hashValue(); }
};
