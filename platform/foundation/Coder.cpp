/*
 * Implements the JSON coding declared in Coder.h. Encoding writes into one root Json tree. Each
 * Encoder holds a pointer to that root and its own coding path. Containers and child encoders find
 * their node by walking that path from the root. A child slot is first filled with a discarded
 * marker, so later steps can tell "nothing written yet" from a written value. Decoding reads
 * through pointers into a tree the caller keeps alive, checks each value's kind before reading it,
 * and raises DecodingError kinds worded like the platform's messages; parseJSON and serializeJSON
 * turn library failures into dataCorrupted and invalidValue.
 */
#include "platform/foundation/Coder.h"

namespace foundation {

namespace {

// Takes the path by value, so the caller's path is left untouched and each child gets its own
// copy; [a] plus key b gives [a, b].
CodingPath appending(CodingPath path, CodingKey key) {
    path.push_back(std::move(key));
    return path;
}

// How the platform names a key in its messages.
std::string keyDescription(std::string_view key) {
    // For key "spacing" this gives CodingKeys(stringValue: "spacing", intValue: nil) ("spacing").
    const std::string name(key);
    return "CodingKeys(stringValue: \"" + name + "\", intValue: nil) (\"" + name + "\")";
}

// All three number kinds read as "a number"; the default case covers the discarded marker and any
// other kind.
std::string foundDescription(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::object:
        return "a dictionary";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::null:
        return "null";
    default:
        return "an unknown value";
    }
}

// Expecting "Bool" where a string sits gives "Expected to decode Bool but found a string instead."
DecodingError mismatch(const std::string& type, const Json& found, CodingPath path) {
    return DecodingError::typeMismatch(type, {std::move(path), "Expected to decode " + type + " but found " +
                                                                   foundDescription(found) + " instead."});
}

// Only reached for non-finite values, so NaN is tested first and the sign then picks the infinity.
const char* nonFiniteName(double value) {
    if (std::isnan(value))
        return "Double.nan";
    return value > 0 ? "Double.infinity" : "-Double.infinity";
}

} // namespace

// Names are joined by dots and positions are bracketed with no dot before them: [offset, Index 1]
// gives "offset[1]", and [Index 0, name] gives "[0].name".
std::string describe(const CodingPath& path) {
    std::string text;
    for (const CodingKey& key : path) {
        if (key.intValue) {
            text += "[" + std::to_string(*key.intValue) + "]";
        } else {
            if (!text.empty())
                text += ".";
            text += key.stringValue;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Errors

DecodingError::DecodingError(Kind kind, CodingErrorContext context, std::string type,
                             std::optional<CodingKey> key)
    : kind_(kind), context_(std::move(context)), type_(std::move(type)), key_(std::move(key)) {}

DecodingError DecodingError::typeMismatch(std::string type, CodingErrorContext context) {
    return {Kind::typeMismatch, std::move(context), std::move(type), std::nullopt};
}

DecodingError DecodingError::valueNotFound(std::string type, CodingErrorContext context) {
    return {Kind::valueNotFound, std::move(context), std::move(type), std::nullopt};
}

// The type stays empty for keyNotFound and dataCorrupted, which is why type() reads empty for
// those kinds.
DecodingError DecodingError::keyNotFound(CodingKey key, CodingErrorContext context) {
    return {Kind::keyNotFound, std::move(context), {}, std::move(key)};
}

DecodingError DecodingError::dataCorrupted(CodingErrorContext context) {
    return {Kind::dataCorrupted, std::move(context), {}, std::nullopt};
}

EncodingError EncodingError::invalidValue(CodingErrorContext context) {
    return EncodingError(std::move(context));
}

// For type "Axis" and raw "diag" the message is "Cannot initialize Axis from invalid String value
// diag".
DecodingError invalidRawValue(std::string_view typeName, std::string_view raw, const CodingPath& path) {
    return DecodingError::dataCorrupted({path, "Cannot initialize " + std::string(typeName) +
                                                   " from invalid String value " + std::string(raw)});
}

// ---------------------------------------------------------------------------------------------
// Encoding

Json& Encoder::storage() const {
    // The node is found again on every call rather than cached, because push_back on a parent
    // array can reallocate and move every node beneath it. An index key steps into a node only
    // when that node is an array.
    Json* node = root_;
    for (const CodingKey& key : path_) {
        if (node->is_array() && key.intValue)
            node = &(*node)[static_cast<std::size_t>(*key.intValue)];
        else
            node = &(*node)[key.stringValue];
    }
    return *node;
}

// A child that wrote nothing still holds the discarded marker from childEncoder or
// appendedEncoder; replacing it with {} keeps the marker out of the finished tree.
void Encoder::finishValue() const {
    Json& node = storage();
    if (node.is_discarded())
        node = Json::object();
}

// Null counts as unwritten, so a container may replace an encodeNil. An existing object is reused
// as is, so two container() calls on one encoder add to the same keys.
KeyedEncodingContainer Encoder::container() {
    Json& node = storage();
    if (node.is_discarded() || node.is_null())
        node = Json::object();
    if (!node.is_object())
        throw EncodingError::invalidValue(
            {path_, "Cannot open a keyed container where a value of another kind was already encoded."});
    return KeyedEncodingContainer(*this);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    Json& node = storage();
    if (node.is_discarded() || node.is_null())
        node = Json::array();
    // Throws if the slot already holds a string, number, bool or object.
    if (!node.is_array())
        throw EncodingError::invalidValue(
            {path_, "Cannot open an unkeyed container where a value of another kind was already encoded."});
    return UnkeyedEncodingContainer(*this);
}

SingleValueEncodingContainer Encoder::singleValueContainer() {
    return SingleValueEncodingContainer(*this);
}

Encoder KeyedEncodingContainer::childEncoder(std::string_view key) {
    // Writing the marker creates the key, so the child's storage() lookup lands on it. It also
    // overwrites any earlier value under that key.
    encoder_.storage()[std::string(key)] = Json(Json::value_t::discarded);
    return Encoder(encoder_.root_, appending(encoder_.path_, CodingKey::named(key)));
}

void KeyedEncodingContainer::encodeNil(std::string_view key) {
    encoder_.storage()[std::string(key)] = nullptr;
}

KeyedEncodingContainer KeyedEncodingContainer::nestedContainer(std::string_view key) {
    return childEncoder(key).container();
}

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return childEncoder(key).unkeyedContainer();
}

// Counts every element appended so far, nulls and placeholders included.
int UnkeyedEncodingContainer::count() const {
    return static_cast<int>(encoder_.storage().size());
}

Encoder UnkeyedEncodingContainer::appendedEncoder() {
    Json& array = encoder_.storage();
    array.push_back(Json(Json::value_t::discarded));
    // Taken after the push, so the third element gets position 2 and the path step "Index 2".
    const int position = static_cast<int>(array.size()) - 1;
    return Encoder(encoder_.root_, appending(encoder_.path_, CodingKey::index(position)));
}

void UnkeyedEncodingContainer::encodeNil() {
    encoder_.storage().push_back(nullptr);
}

KeyedEncodingContainer UnkeyedEncodingContainer::nestedContainer() {
    return appendedEncoder().container();
}

UnkeyedEncodingContainer UnkeyedEncodingContainer::nestedUnkeyedContainer() {
    return appendedEncoder().unkeyedContainer();
}

// The single-value writers replace whatever sits at the path, including an object or array a
// container had begun.
void SingleValueEncodingContainer::encodeNil() {
    encoder_.storage() = nullptr;
}
void SingleValueEncodingContainer::encodeBool(bool value) {
    encoder_.storage() = value;
}
void SingleValueEncodingContainer::encodeInteger(std::int64_t value) {
    encoder_.storage() = value;
}
void SingleValueEncodingContainer::encodeUnsigned(std::uint64_t value) {
    encoder_.storage() = value;
}
void SingleValueEncodingContainer::encodeString(std::string_view value) {
    encoder_.storage() = std::string(value);
}

void SingleValueEncodingContainer::encodeDouble(double value) {
    // The check comes before the write, so on failure the slot keeps what it held.
    if (!std::isfinite(value))
        throw EncodingError::invalidValue(
            {encoder_.path_, std::string("Unable to encode ") + nonFiniteName(value) + " directly in JSON."});
    encoder_.storage() = value;
}

// ---------------------------------------------------------------------------------------------
// Decoding

KeyedDecodingContainer Decoder::container() const {
    // Null is tested before the kind, so null gives valueNotFound rather than typeMismatch.
    if (value_->is_null())
        throw DecodingError::valueNotFound(
            "KeyedDecodingContainer",
            {path_, "Cannot get keyed decoding container -- found null value instead"});
    if (!value_->is_object())
        throw mismatch("Dictionary<String, Any>", *value_, path_);
    return KeyedDecodingContainer(*value_, path_);
}

UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    if (value_->is_null())
        throw DecodingError::valueNotFound(
            "UnkeyedDecodingContainer",
            {path_, "Cannot get unkeyed decoding container -- found null value instead"});
    if (!value_->is_array())
        throw mismatch("Array<Any>", *value_, path_);
    return UnkeyedDecodingContainer(*value_, path_);
}

// No check here: each read on the single-value container checks the kind itself.
SingleValueDecodingContainer Decoder::singleValueContainer() const {
    return SingleValueDecodingContainer(*value_, path_);
}

std::vector<std::string> KeyedDecodingContainer::allKeys() const {
    std::vector<std::string> keys;
    // Keys come out in the object's own order, which for nlohmann::json is sorted.
    for (const auto& entry : object_->items())
        keys.push_back(entry.key());
    return keys;
}

std::vector<std::string>
KeyedDecodingContainer::allKeys(std::initializer_list<std::string_view> known) const {
    // The result follows the order of `known`. Names absent from the object are dropped, and a
    // name listed twice in `known` appears twice.
    std::vector<std::string> keys;
    for (const std::string_view key : known)
        if (contains(key))
            keys.emplace_back(key);
    return keys;
}

bool KeyedDecodingContainer::contains(std::string_view key) const {
    return find(key) != nullptr;
}

std::string KeyedDecodingContainer::onlyCaseKey(std::initializer_list<std::string_view> cases,
                                                std::string_view typeName) const {
    // With cases {"fill", "fit"}, the object {"fit": {}, "extra": 1} gives "fit" because unlisted
    // keys are ignored; {} or an object holding both cases throws.
    std::vector<std::string> keys = allKeys(cases);
    if (keys.size() != 1)
        throw DecodingError::typeMismatch(std::string(typeName),
                                          {path_, "Invalid number of keys found, expected one."});
    return keys.front();
}

bool KeyedDecodingContainer::decodeNil(std::string_view key) const {
    const Json* entry = find(key);
    if (entry == nullptr)
        throwKeyNotFound(key, "No value associated with key " + keyDescription(key) + ".");
    // A present null gives true and any other present value gives false; only a missing key
    // throws.
    return entry->is_null();
}

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(std::string_view key) const {
    const Json* entry = find(key);
    if (entry == nullptr)
        throwKeyNotFound(key, "Cannot get KeyedDecodingContainer -- no value found for key " +
                                  keyDescription(key));
    // The key is added to the path first, so errors inside the nested value name it.
    return Decoder(*entry, childPath(key)).container();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(std::string_view key) const {
    const Json* entry = find(key);
    if (entry == nullptr)
        throwKeyNotFound(key, "Cannot get UnkeyedDecodingContainer -- no value found for key " +
                                  keyDescription(key));
    return Decoder(*entry, childPath(key)).unkeyedContainer();
}

Decoder KeyedDecodingContainer::decoderFor(std::string_view key) const {
    const Json* entry = find(key);
    if (entry == nullptr)
        throwKeyNotFound(key, "No value associated with key " + keyDescription(key) + ".");
    return Decoder(*entry, childPath(key));
}

const Json* KeyedDecodingContainer::find(std::string_view key) const {
    const auto found = object_->find(std::string(key));
    // The pointer points into the decoded tree and stays valid only as long as that tree.
    return found == object_->end() ? nullptr : &*found;
}

CodingPath KeyedDecodingContainer::childPath(std::string_view key) const {
    return appending(path_, CodingKey::named(key));
}

void KeyedDecodingContainer::throwKeyNotFound(std::string_view key, std::string_view what) const {
    throw DecodingError::keyNotFound(CodingKey::named(key), {path_, std::string(what)});
}

int UnkeyedDecodingContainer::count() const {
    return static_cast<int>(array_->size());
}

Decoder UnkeyedDecodingContainer::nextDecoder(const std::string& expected) const {
    // The path is built before the end check, so reading past a three-element list reports
    // position [3].
    CodingPath path = appending(path_, CodingKey::index(currentIndex_));
    if (isAtEnd())
        throw DecodingError::valueNotFound(expected, {std::move(path), "Unkeyed container is at end."});
    return Decoder((*array_)[static_cast<std::size_t>(currentIndex_)], std::move(path));
}

bool UnkeyedDecodingContainer::decodeNil() {
    // On a non-null element the index stays put, so the caller can decode that same element as a
    // value; decodeIfPresent depends on this.
    if (!nextDecoder("Optional<Any>").singleValueContainer().decodeNil())
        return false;
    ++currentIndex_;
    return true;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer() {
    KeyedDecodingContainer nested = nextDecoder("KeyedDecodingContainer").container();
    // The index advances only after container() succeeds, so a failure leaves the position on the
    // offending element.
    ++currentIndex_;
    return nested;
}

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer() {
    UnkeyedDecodingContainer nested = nextDecoder("UnkeyedDecodingContainer").unkeyedContainer();
    ++currentIndex_;
    return nested;
}

void SingleValueDecodingContainer::expect(bool matches, const std::string& type) const {
    // Null is reported as valueNotFound before any kind mismatch, matching the container checks
    // above.
    if (value_->is_null())
        throw DecodingError::valueNotFound(type,
                                           {path_, "Expected " + type + " value but found null instead."});
    if (!matches)
        throw mismatch(type, *value_, path_);
}

void SingleValueDecodingContainer::throwNumberDoesNotFit(const std::string& type) const {
    // dump prints the number as parsed, so 300 read as UInt8 reports <300>.
    throw DecodingError::dataCorrupted(
        {path_, "Parsed JSON number <" + value_->dump() + "> does not fit in " + type + "."});
}

bool SingleValueDecodingContainer::decodeBool() const {
    expect(value_->is_boolean(), "Bool");
    return value_->get<bool>();
}

double SingleValueDecodingContainer::decodeDouble() const {
    // Any JSON number is accepted, and integers are converted to double.
    expect(value_->is_number(), "Double");
    return value_->get<double>();
}

std::string SingleValueDecodingContainer::decodeString() const {
    expect(value_->is_string(), "String");
    return value_->get<std::string>();
}

// ---------------------------------------------------------------------------------------------
// Text

Json parseJSON(std::string_view text) {
    // With exceptions off, bad text yields a discarded value, which becomes dataCorrupted at the
    // empty path.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        throw DecodingError::dataCorrupted({{}, "The given data was not valid JSON."});
    return value;
}

std::string serializeJSON(const Json& value) {
    try {
        // The indent of -1 gives compact output, and the strict handler makes dump throw
        // type_error on invalid UTF-8, which is rethrown as invalidValue at the empty path.
        return value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::type_error&) {
        throw EncodingError::invalidValue({{}, "Unable to encode a string that is not valid UTF-8."});
    }
}

} // namespace foundation
