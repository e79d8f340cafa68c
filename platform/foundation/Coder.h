#pragma once
// Keyed coding over JSON values, shaped like the platform's encoder and decoder: a value
// encodes itself into keyed, unkeyed or single-value containers and decodes itself back out
// of them, and every failure is a DecodingError of one of the platform's four kinds, carrying
// the coding path where it happened and a sentence for people.
//
// A type takes part by offering
//     void encode(foundation::Encoder&) const;
//     static T decode(const foundation::Decoder&);
// or, for a type that cannot have members (an enumeration, another layer's type), by a
// specialisation of foundation::Coding<T> with the same two functions as statics.
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

using Json = nlohmann::json;

/// One step of a coding path: a key of a keyed container, or a position in an unkeyed one.
struct CodingKey {
    std::string stringValue;
    std::optional<int> intValue;

    static CodingKey named(std::string_view name) { return {std::string(name), std::nullopt}; }
    static CodingKey index(int position) { return {"Index " + std::to_string(position), position}; }
    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

using CodingPath = std::vector<CodingKey>;

/// The path for people: keys joined by dots, positions in brackets ("stacked.spacing", "offset[1]").
std::string describe(const CodingPath& path);

struct CodingErrorContext {
    CodingPath codingPath;
    std::string debugDescription;
};

/// A value could not be decoded. Its message (`what`) is the context's debug description.
class DecodingError : public std::exception {
  public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    /// The value found is not of the type asked for (`type` names what was expected).
    static DecodingError typeMismatch(std::string type, CodingErrorContext context);
    /// A value of `type` was needed and null (or nothing more) was found.
    static DecodingError valueNotFound(std::string type, CodingErrorContext context);
    /// A keyed container has no entry for `key`; the context's path is the container's.
    static DecodingError keyNotFound(CodingKey key, CodingErrorContext context);
    /// The value is of the right type but cannot be used.
    static DecodingError dataCorrupted(CodingErrorContext context);

    Kind kind() const { return kind_; }
    const CodingErrorContext& context() const { return context_; }
    const CodingPath& codingPath() const { return context_.codingPath; }
    const std::string& debugDescription() const { return context_.debugDescription; }
    /// The expected type of a type mismatch or a missing value; empty for the other kinds.
    const std::string& type() const { return type_; }
    /// The missing key of a keyNotFound error.
    const std::optional<CodingKey>& key() const { return key_; }
    const char* what() const noexcept override { return context_.debugDescription.c_str(); }

  private:
    DecodingError(Kind kind, CodingErrorContext context, std::string type, std::optional<CodingKey> key);
    Kind kind_;
    CodingErrorContext context_;
    std::string type_;
    std::optional<CodingKey> key_;
};

/// A value could not be encoded (a number JSON cannot hold, text that is not UTF-8, or a
/// container asked for where a different kind of value was already written).
class EncodingError : public std::exception {
  public:
    enum class Kind { invalidValue };
    static EncodingError invalidValue(CodingErrorContext context);

    Kind kind() const { return Kind::invalidValue; }
    const CodingErrorContext& context() const { return context_; }
    const CodingPath& codingPath() const { return context_.codingPath; }
    const std::string& debugDescription() const { return context_.debugDescription; }
    const char* what() const noexcept override { return context_.debugDescription.c_str(); }

  private:
    explicit EncodingError(CodingErrorContext context) : context_(std::move(context)) {}
    CodingErrorContext context_;
};

template <std::integral I> std::string integerTypeName() {
    return (std::is_signed_v<I> ? "Int" : "UInt") + std::to_string(sizeof(I) * 8);
}

template <class E> struct RawStringEnum;

/// The platform's name of T, for error messages: "Bool", "Int32", "Double", "String",
/// "Array<...>", "Optional<...>", a raw-string enumeration's name, T::typeName when T has one.
template <class T> struct CodingTypeName {
    static std::string get() {
        if constexpr (std::same_as<T, bool>)
            return "Bool";
        else if constexpr (std::integral<T>)
            return integerTypeName<T>();
        else if constexpr (std::same_as<T, double>)
            return "Double";
        else if constexpr (std::same_as<T, float>)
            return "Float";
        else if constexpr (std::same_as<T, std::string>)
            return "String";
        else if constexpr (requires { RawStringEnum<T>::typeName; })
            return std::string(RawStringEnum<T>::typeName);
        else if constexpr (requires { T::typeName; })
            return std::string(T::typeName);
        else
            return "Value";
    }
};
template <class T> struct CodingTypeName<std::vector<T>> {
    static std::string get() { return "Array<" + CodingTypeName<T>::get() + ">"; }
};
template <class T> struct CodingTypeName<std::optional<T>> {
    static std::string get() { return "Optional<" + CodingTypeName<T>::get() + ">"; }
};

class Encoder;
class Decoder;

/// How values of T are encoded and decoded. The primary template calls T's own members;
/// specialise it for types that cannot carry them.
template <class T> struct Coding {
    static void encode(Encoder& encoder, const T& value) { value.encode(encoder); }
    static T decode(const Decoder& decoder) { return T::decode(decoder); }
};

// ---------------------------------------------------------------------------------------------
// Encoding

class KeyedEncodingContainer;
class UnkeyedEncodingContainer;
class SingleValueEncodingContainer;

/// Writes one value of the tree being built, at its coding path.
class Encoder {
  public:
    const CodingPath& codingPath() const { return path_; }
    KeyedEncodingContainer container();
    UnkeyedEncodingContainer unkeyedContainer();
    SingleValueEncodingContainer singleValueContainer();

  private:
    friend class KeyedEncodingContainer;
    friend class UnkeyedEncodingContainer;
    friend class SingleValueEncodingContainer;
    template <class T> friend Json encode(const T& value);

    Encoder(Json* root, CodingPath path) : root_(root), path_(std::move(path)) {}
    // Containers hold paths, not references, because appending to an array moves its elements.
    Json& storage() const;
    // A value whose coding wrote nothing becomes an empty object, as on the platform.
    void finishValue() const;
    Json* root_;
    CodingPath path_;
};

/// The value's key-to-value form (a JSON object).
class KeyedEncodingContainer {
  public:
    const CodingPath& codingPath() const { return encoder_.codingPath(); }

    template <class T> void encode(std::string_view key, const T& value) {
        Encoder child = childEncoder(key);
        Coding<T>::encode(child, value);
        child.finishValue();
    }
    /// Writes the value when present and nothing at all when absent.
    template <class T> void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value)
            encode(key, *value);
    }
    void encodeNil(std::string_view key);
    KeyedEncodingContainer nestedContainer(std::string_view key);
    UnkeyedEncodingContainer nestedUnkeyedContainer(std::string_view key);

  private:
    friend class Encoder;
    explicit KeyedEncodingContainer(Encoder encoder) : encoder_(std::move(encoder)) {}
    Encoder childEncoder(std::string_view key);
    Encoder encoder_;
};

/// The value's ordered-list form (a JSON array).
class UnkeyedEncodingContainer {
  public:
    const CodingPath& codingPath() const { return encoder_.codingPath(); }
    int count() const;

    template <class T> void encode(const T& value) {
        Encoder child = appendedEncoder();
        Coding<T>::encode(child, value);
        child.finishValue();
    }
    void encodeNil();
    KeyedEncodingContainer nestedContainer();
    UnkeyedEncodingContainer nestedUnkeyedContainer();

  private:
    friend class Encoder;
    explicit UnkeyedEncodingContainer(Encoder encoder) : encoder_(std::move(encoder)) {}
    Encoder appendedEncoder();
    Encoder encoder_;
};

/// The value's one-value form. The primitive writers are what the built-in codings use.
class SingleValueEncodingContainer {
  public:
    const CodingPath& codingPath() const { return encoder_.codingPath(); }

    template <class T> void encode(const T& value) { Coding<T>::encode(encoder_, value); }
    void encodeNil();
    void encodeBool(bool value);
    void encodeInteger(std::int64_t value);
    void encodeUnsigned(std::uint64_t value);
    /// Fails with invalidValue for NaN and the infinities, which JSON cannot hold.
    void encodeDouble(double value);
    void encodeString(std::string_view value);

  private:
    friend class Encoder;
    explicit SingleValueEncodingContainer(Encoder encoder) : encoder_(std::move(encoder)) {}
    Encoder encoder_;
};

// ---------------------------------------------------------------------------------------------
// Decoding

class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class SingleValueDecodingContainer;

/// Reads one value of a JSON tree; the tree must outlive the decoder and its containers.
class Decoder {
  public:
    explicit Decoder(const Json& value, CodingPath path = {}) : value_(&value), path_(std::move(path)) {}

    const CodingPath& codingPath() const { return path_; }
    /// Fails with typeMismatch unless the value is an object (valueNotFound for null).
    KeyedDecodingContainer container() const;
    /// Fails with typeMismatch unless the value is an array (valueNotFound for null).
    UnkeyedDecodingContainer unkeyedContainer() const;
    SingleValueDecodingContainer singleValueContainer() const;

  private:
    const Json* value_;
    CodingPath path_;
};

class KeyedDecodingContainer {
  public:
    const CodingPath& codingPath() const { return path_; }

    /// Every key of the object.
    std::vector<std::string> allKeys() const;
    /// The keys of the object that are among `known`, as the platform's typed coding keys see
    /// an object: a key that names nothing is not there.
    std::vector<std::string> allKeys(std::initializer_list<std::string_view> known) const;
    bool contains(std::string_view key) const;

    /// For an enumeration coded as one key per case: the one key among `cases`, or a
    /// typeMismatch for `typeName` at this container's path ("Invalid number of keys found,
    /// expected one.") when there are none or several.
    std::string onlyCaseKey(std::initializer_list<std::string_view> cases, std::string_view typeName) const;

    /// True when the entry is null. Fails with keyNotFound when there is no entry.
    bool decodeNil(std::string_view key) const;

    template <class T> T decode(std::string_view key) const { return Coding<T>::decode(decoderFor(key)); }
    /// Absent or null gives no value; anything else must decode.
    template <class T> std::optional<T> decodeIfPresent(std::string_view key) const {
        const Json* entry = find(key);
        if (entry == nullptr || entry->is_null())
            return std::nullopt;
        return Coding<T>::decode(Decoder(*entry, childPath(key)));
    }
    KeyedDecodingContainer nestedContainer(std::string_view key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(std::string_view key) const;
    /// A decoder for the entry, for a value that decodes itself in place.
    Decoder decoderFor(std::string_view key) const;

  private:
    friend class Decoder;
    KeyedDecodingContainer(const Json& object, CodingPath path) : object_(&object), path_(std::move(path)) {}
    const Json* find(std::string_view key) const;
    CodingPath childPath(std::string_view key) const;
    [[noreturn]] void throwKeyNotFound(std::string_view key, std::string_view what) const;
    const Json* object_;
    CodingPath path_;
};

class UnkeyedDecodingContainer {
  public:
    const CodingPath& codingPath() const { return path_; }
    int count() const;
    bool isAtEnd() const { return currentIndex_ >= count(); }
    int currentIndex() const { return currentIndex_; }

    /// True (and moves on) when the next element is null; false (staying) otherwise.
    bool decodeNil();
    template <class T> T decode() {
        T value = Coding<T>::decode(nextDecoder(CodingTypeName<T>::get()));
        ++currentIndex_;
        return value;
    }
    template <class T> std::optional<T> decodeIfPresent() {
        if (isAtEnd() || decodeNil())
            return std::nullopt;
        return decode<T>();
    }
    KeyedDecodingContainer nestedContainer();
    UnkeyedDecodingContainer nestedUnkeyedContainer();

  private:
    friend class Decoder;
    UnkeyedDecodingContainer(const Json& array, CodingPath path) : array_(&array), path_(std::move(path)) {}
    /// The decoder of the current element, or valueNotFound for `expected` when the list is used up.
    Decoder nextDecoder(const std::string& expected) const;
    const Json* array_;
    CodingPath path_;
    int currentIndex_ = 0;
};

class SingleValueDecodingContainer {
  public:
    const CodingPath& codingPath() const { return path_; }

    bool decodeNil() const { return value_->is_null(); }
    template <class T> T decode() const { return Coding<T>::decode(Decoder(*value_, path_)); }
    bool decodeBool() const;
    double decodeDouble() const;
    std::string decodeString() const;
    /// Whole numbers only, and only those the type can hold (dataCorrupted otherwise).
    template <std::integral I> I decodeInteger() const;

  private:
    friend class Decoder;
    SingleValueDecodingContainer(const Json& value, CodingPath path)
        : value_(&value), path_(std::move(path)) {}
    void expect(bool matches, const std::string& type) const;
    [[noreturn]] void throwNumberDoesNotFit(const std::string& type) const;
    const Json* value_;
    CodingPath path_;
};

template <std::integral I> I SingleValueDecodingContainer::decodeInteger() const {
    const std::string type = integerTypeName<I>();
    expect(value_->is_number(), type);
    if (value_->is_number_unsigned()) {
        const auto number = value_->get<std::uint64_t>();
        if (std::in_range<I>(number))
            return static_cast<I>(number);
    } else if (value_->is_number_integer()) {
        const auto number = value_->get<std::int64_t>();
        if (std::in_range<I>(number))
            return static_cast<I>(number);
    } else {
        const auto number = value_->get<double>();
        // [lowest, highest + 1) as doubles; both bounds are powers of two and so exact.
        const double end = std::ldexp(1.0, std::numeric_limits<I>::digits);
        const double start = std::is_signed_v<I> ? -end : 0.0;
        if (std::isfinite(number) && std::trunc(number) == number && number >= start && number < end)
            return static_cast<I>(number);
    }
    throwNumberDoesNotFit(type);
}

// ---------------------------------------------------------------------------------------------
// Built-in codings

template <> struct Coding<bool> {
    static void encode(Encoder& encoder, bool value) { encoder.singleValueContainer().encodeBool(value); }
    static bool decode(const Decoder& decoder) { return decoder.singleValueContainer().decodeBool(); }
};

template <std::integral I>
requires(!std::same_as<I, bool>) struct Coding<I> {
    static void encode(Encoder& encoder, I value) {
        if constexpr (std::is_signed_v<I>)
            encoder.singleValueContainer().encodeInteger(value);
        else
            encoder.singleValueContainer().encodeUnsigned(value);
    }
    static I decode(const Decoder& decoder) { return decoder.singleValueContainer().decodeInteger<I>(); }
};

template <std::floating_point F> struct Coding<F> {
    static void encode(Encoder& encoder, F value) {
        encoder.singleValueContainer().encodeDouble(static_cast<double>(value));
    }
    static F decode(const Decoder& decoder) {
        return static_cast<F>(decoder.singleValueContainer().decodeDouble());
    }
};

template <> struct Coding<std::string> {
    static void encode(Encoder& encoder, const std::string& value) {
        encoder.singleValueContainer().encodeString(value);
    }
    static std::string decode(const Decoder& decoder) {
        return decoder.singleValueContainer().decodeString();
    }
};

/// Null when absent, like the platform's optional in a single-value or unkeyed place.
template <class T> struct Coding<std::optional<T>> {
    static void encode(Encoder& encoder, const std::optional<T>& value) {
        if (value)
            Coding<T>::encode(encoder, *value);
        else
            encoder.singleValueContainer().encodeNil();
    }
    static std::optional<T> decode(const Decoder& decoder) {
        if (decoder.singleValueContainer().decodeNil())
            return std::nullopt;
        return Coding<T>::decode(decoder);
    }
};

template <class T> struct Coding<std::vector<T>> {
    static void encode(Encoder& encoder, const std::vector<T>& values) {
        UnkeyedEncodingContainer container = encoder.unkeyedContainer();
        for (const T& value : values)
            container.encode(value);
    }
    static std::vector<T> decode(const Decoder& decoder) {
        UnkeyedDecodingContainer container = decoder.unkeyedContainer();
        std::vector<T> values;
        while (!container.isAtEnd())
            values.push_back(container.decode<T>());
        return values;
    }
};

// ---------------------------------------------------------------------------------------------
// Enumerations coded as their raw string

/// Specialise for an enumeration whose coded form is the name of its case:
///     template <> struct foundation::RawStringEnum<MyEnum> {
///         static constexpr std::string_view typeName = "MyEnum";
///         static constexpr std::array cases{std::pair{MyEnum::a, std::string_view("a")}, ...};
///     };
/// The cases are listed in declaration order.

template <class E>
concept RawStringEnumeration = requires {
    RawStringEnum<E>::typeName;
    RawStringEnum<E>::cases;
};

template <RawStringEnumeration E> std::string_view rawValue(E value) {
    for (const auto& [member, raw] : RawStringEnum<E>::cases)
        if (member == value)
            return raw;
    return {};
}

template <RawStringEnumeration E> std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& [member, name] : RawStringEnum<E>::cases)
        if (name == raw)
            return member;
    return std::nullopt;
}

template <RawStringEnumeration E> std::vector<E> allCases() {
    std::vector<E> values;
    for (const auto& entry : RawStringEnum<E>::cases)
        values.push_back(entry.first);
    return values;
}

/// The error the platform gives for a raw string that names no case.
DecodingError invalidRawValue(std::string_view typeName, std::string_view raw, const CodingPath& path);

template <RawStringEnumeration E> struct Coding<E> {
    static void encode(Encoder& encoder, E value) {
        encoder.singleValueContainer().encodeString(rawValue(value));
    }
    static E decode(const Decoder& decoder) {
        const std::string raw = decoder.singleValueContainer().decodeString();
        if (const auto value = fromRawValue<E>(raw))
            return *value;
        throw invalidRawValue(RawStringEnum<E>::typeName, raw, decoder.codingPath());
    }
};

// ---------------------------------------------------------------------------------------------
// Entry points

/// The JSON value of `value`. Throws EncodingError.
template <class T> Json encode(const T& value) {
    Json root(Json::value_t::discarded);
    Encoder encoder(&root, {});
    Coding<T>::encode(encoder, value);
    encoder.finishValue();
    return root;
}

/// `value` decoded as a T. Throws DecodingError.
template <class T> T decode(const Json& value) {
    return Coding<T>::decode(Decoder(value));
}

/// Parses JSON text; text that is not JSON is a dataCorrupted error at the empty path.
Json parseJSON(std::string_view text);
/// JSON text of a value (compact). Throws EncodingError for strings that are not UTF-8.
std::string serializeJSON(const Json& value);

template <class T> T decodeJSON(std::string_view text) {
    const Json value = parseJSON(text);
    return decode<T>(value);
}

template <class T> std::string encodeJSON(const T& value) {
    return serializeJSON(encode(value));
}

} // namespace foundation
