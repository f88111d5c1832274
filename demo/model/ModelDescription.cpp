#include "ModelDescription.h"

#include "JsonDocument.h"
#include "KeyIndex.h"
#include "LinkCycles.h"
#include "ModelName.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace kawm::demo {
namespace {

using Element = simdjson::dom::element;
using Type = simdjson::dom::element_type;

constexpr std::string_view formatTag = "kawm-model/1";
constexpr std::size_t maxSegments = ModelDescription::maxKeySegments;
constexpr std::size_t maxSegmentLength = ModelDescription::maxSegmentLength;
constexpr double maxCoordinate = 1e9;
constexpr double maxAngle = 360;

struct KindName {
    std::string_view name;
    VoObjFactory::Builtin kind;
};
constexpr std::array kindNames{
    KindName{"part", VoObjFactory::part},
    KindName{"collection", VoObjFactory::collection},
    KindName{"scope", VoObjFactory::scope},
    KindName{"logical-collection", VoObjFactory::logicalCollection},
    KindName{"component-part", VoObjFactory::componentPart},
    KindName{"component", VoObjFactory::component},
};

struct AttachmentTypeName {
    std::string_view name;
    AttachmentType type;
};
constexpr std::array attachmentTypeNames{
    AttachmentTypeName{"fixed", AttachmentType::fixed},
    AttachmentTypeName{"hinged", AttachmentType::hinged},
    AttachmentTypeName{"sliding", AttachmentType::sliding},
    AttachmentTypeName{"resting", AttachmentType::resting},
};

// The members that an object of a model file may have, in the order the messages list them,
// with a table that finds a name's place in one probe, its bucket chosen by the name's length
// and first byte: no two names of one object share a bucket, as making the table checks at
// compile time.
class MemberNames {
public:
    static constexpr std::size_t most = 8;

    consteval MemberNames(std::initializer_list<std::string_view> names)
        : count_(names.size()) {
        if (names.size() > most) {
            throw std::logic_error("more member names than a table holds");
        }
        std::size_t place = 0;
        for (std::string_view const name : names) {
            std::uint8_t& bucket = buckets_[bucketOf(name)];
            if (name.empty() || bucket != 0) {
                throw std::logic_error("two member names share a bucket");
            }
            names_[place] = name;
            bucket = static_cast<std::uint8_t>(++place);
        }
    }

    std::span<std::string_view const> names() const noexcept { return {names_.data(), count_}; }
    std::size_t size() const noexcept { return count_; }
    // The place of `name` among the names, or size() for a name not among them.
    std::size_t placeOf(std::string_view name) const noexcept {
        if (name.empty()) {
            return count_;
        }
        std::size_t const place = buckets_[bucketOf(name)];
        return place != 0 && names_[place - 1] == name ? place - 1 : count_;
    }

private:
    static constexpr std::size_t bucketCount = 64;
    static constexpr std::size_t bucketOf(std::string_view name) noexcept {
        return (name.size() * 8 + static_cast<unsigned char>(name[0])) % bucketCount;
    }

    std::array<std::string_view, most> names_{};
    std::array<std::uint8_t, bucketCount> buckets_{}; ///< a name's place + 1; 0 for none
    std::size_t count_;
};

constexpr MemberNames rootMembers{"format",  "database",         "domains",
                                  "objects", "instanceManagers", "report"};
constexpr MemberNames domainMembers{"key", "name"};
constexpr MemberNames objectMembers{"key", "kind", "name", "location", "in", "attach", "members"};
constexpr MemberNames locationMembers{"position", "rotation"};
constexpr MemberNames rotationMembers{"axis", "angle"};
constexpr MemberNames attachMembers{"to", "type"};
constexpr MemberNames managerMembers{"key", "instances"};
constexpr MemberNames reportMembers{"relativePlacement", "recreation", "keyHandle"};
constexpr MemberNames relativeMembers{"object", "to"};
constexpr MemberNames recreationMembers{"object", "location"};
constexpr MemberNames keyHandleMembers{"from", "to"};

bool holdsObjects(VoObjFactory::Builtin kind) noexcept {
    return kind == VoObjFactory::collection || kind == VoObjFactory::scope ||
           kind == VoObjFactory::component;
}

template <class Names>
std::string listNames(Names const& names) {
    std::string list;
    for (auto const& entry : names) {
        list += (list.empty() ? "" : ", ") + std::string(entry.name);
    }
    return list;
}

// What each byte is in a key: a segment's (letters, digits, '.', '_' and '-'), the '/' between
// two segments, or neither.
enum class KeyByte : std::uint8_t { other, segment, slash };
constexpr std::array<KeyByte, 256> keyBytes = [] {
    std::array<KeyByte, 256> bytes{};
    for (unsigned c = 0; c < bytes.size(); ++c) {
        bool const segment = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        bytes[c] = segment ? KeyByte::segment : c == '/' ? KeyByte::slash : KeyByte::other;
    }
    return bytes;
}();

// 1 to maxSegments segments of 1 to maxSegmentLength bytes each, joined by '/', read in one pass
// that stops only at the end of a segment.
bool validKey(std::string_view key) noexcept {
    std::size_t segments = 1;
    std::size_t segmentStart = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        KeyByte const kind = keyBytes[static_cast<unsigned char>(key[i])];
        if (kind == KeyByte::segment) {
            continue;
        }
        std::size_t const length = i - segmentStart;
        if (kind == KeyByte::other || length == 0 || length > maxSegmentLength ||
            ++segments > maxSegments) {
            return false;
        }
        segmentStart = i + 1;
    }
    std::size_t const last = key.size() - segmentStart;
    return last > 0 && last <= maxSegmentLength;
}

// The key of the domain that holds `key`: all but its last segment; empty for the root domain.
std::string_view parentKey(std::string_view key) noexcept {
    auto const slash = key.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : key.substr(0, slash);
}

// A value of the document, and where it lies: the value that holds it (which outlives it) and
// its member name or index there. Its JSON pointer is made only when an error needs it.
struct Value {
    Element json;
    Value const* holder = nullptr;
    std::string_view name; // in an object
    std::size_t index = 0; // in an array, when `name` is empty

    std::string pointer() const {
        if (holder == nullptr) {
            return {};
        }
        return holder->pointer() + '/' +
               (holder->json.type() == Type::OBJECT ? JsonDocument::escapePointerToken(name)
                                                    : std::to_string(index));
    }
    bool isObject() const noexcept { return json.type() == Type::OBJECT; }
    bool isArray() const noexcept { return json.type() == Type::ARRAY; }
    simdjson::dom::object object() const noexcept { return json.get_object().value_unsafe(); }
    simdjson::dom::array array() const noexcept { return json.get_array().value_unsafe(); }
    std::string_view string() const noexcept { return json.get_string().value_unsafe(); }
};

// The members of an object value, found in one pass over its fields: each member that the
// object may have, by its name, with the value the object gives it.
class Members {
public:
    Members(Value const& object, MemberNames const& allowed) noexcept
        : object_(object)
        , allowed_(allowed) {}

    // The member `name`, one of the allowed, when the object has it.
    std::optional<Value> get(std::string_view name) const noexcept {
        std::size_t const i = allowed_.placeOf(name);
        if (!present_[i]) {
            return std::nullopt;
        }
        return Value{values_[i], &object_, allowed_.names()[i], 0};
    }
    // The member `name`, which the object has.
    Value at(std::string_view name) const noexcept { return *get(name); }
    bool has(std::string_view name) const noexcept { return present_[allowed_.placeOf(name)]; }

    // Takes `value` as the member of place `i`; false when it has one already.
    bool take(std::size_t i, Element value) noexcept {
        if (present_[i]) {
            return false;
        }
        present_[i] = true;
        values_[i] = value;
        return true;
    }

private:
    Value const& object_;
    MemberNames const& allowed_;
    std::array<Element, MemberNames::most> values_{};
    // One more than the names, so that a name not allowed reads as absent.
    std::array<bool, MemberNames::most + 1> present_{};
};

std::string objectPointer(std::size_t i) {
    return "/objects/" + std::to_string(i);
}

// Reads a document into a description, checking each value as it goes, then checks what the
// values say together. Throws at the first fault. References between nodes are read as the
// document's strings and resolved to indices once every key is known.
class Reader {
public:
    Reader(JsonDocument const& document, LoadProgress const& progress) noexcept
        : document_(document)
        , progress_(progress) {}

    ModelDescription read() {
        Value const root{document_.root(), nullptr, {}, 0};
        Members const members = expectObject(root, rootMembers, {"format", "database", "objects"});
        Value const format = members.at("format");
        if (readString(format) != formatTag) {
            fail(format, "unsupported format " + ModelError::quote(format.string()) +
                             "; expected " + ModelError::quote(formatTag));
        }
        description_.database = readName(members.at("database"));
        if (auto const domains = members.get("domains")) {
            forEach(*domains, [this](Value const& domain) { readDomain(domain); });
        }
        Value const objects = members.at("objects");
        std::uint64_t const total = objects.isArray() ? objects.array().size() : 0;
        description_.objects.reserve(total);
        links_.reserve(total);
        tell(0, total);
        forEach(objects, [&](Value const& object) {
            readObject(object);
            if (description_.objects.size() % loadProgressStep == 0) {
                tell(description_.objects.size(), total);
            }
        });
        if (auto const managers = members.get("instanceManagers")) {
            forEach(*managers, [this](Value const& manager) { readInstanceManager(manager); });
        }
        if (auto const report = members.get("report")) {
            readReport(*report);
        }

        indexKeys();
        checkDomains();
        checkReferences();
        checkCycles();
        tell(description_.objects.size(), description_.objects.size());
        return std::move(description_);
    }

private:
    // What a key of the file designates.
    enum class NodeKind { domain, object, instanceManager };
    struct Node {
        NodeKind kind;
        std::size_t index;
    };

    // The references of an object, as the document spells them, until they are resolved.
    struct Links {
        std::string_view in;
        std::string_view attachTo;
    };

    // The node of number `number` in keys_.
    Node nodeNumbered(std::uint32_t number) const noexcept {
        std::size_t const domains = description_.domains.size();
        std::size_t const objects = description_.objects.size();
        if (number < domains) {
            return Node{NodeKind::domain, number};
        }
        if (number < domains + objects) {
            return Node{NodeKind::object, number - domains};
        }
        return Node{NodeKind::instanceManager, number - domains - objects};
    }
    std::optional<Node> nodeOf(std::string_view key) const noexcept {
        std::uint32_t const number = keys_.find(key);
        if (number == KeyIndex::none) {
            return std::nullopt;
        }
        return nodeNumbered(number);
    }

    // The pointer of the key of `node`.
    static std::string keyPointer(Node node) {
        switch (node.kind) {
        case NodeKind::domain:
            return "/domains/" + std::to_string(node.index) + "/key";
        case NodeKind::object:
            return objectPointer(node.index) + "/key";
        case NodeKind::instanceManager:
            break;
        }
        return "/instanceManagers/" + std::to_string(node.index) + "/key";
    }

    void tell(std::uint64_t done, std::uint64_t total) const {
        if (progress_) {
            progress_(LoadStage::validating, done, std::max(done, total));
        }
    }

    [[noreturn]] void fail(Value const& at, std::string message) const {
        fail(at.pointer(), std::move(message));
    }
    [[noreturn]] void fail(std::string const& pointer, std::string message) const {
        throw document_.errorAt(pointer, std::move(message));
    }

    // \name Values
    // @{
    void expectType(Value const& value, bool matches, std::string_view expected) const {
        if (!matches) {
            fail(value, "expected " + std::string(expected) + ", found " +
                            JsonDocument::typeName(value.json));
        }
    }

    // The members of `value`, an object with no member but the allowed and with every one of
    // the required.
    Members expectObject(Value const& value, MemberNames const& allowed,
                         std::initializer_list<std::string_view> required) const {
        expectType(value, value.isObject(), "an object");
        Members members(value, allowed);
        for (auto const field : value.object()) {
            std::size_t const slot = allowed.placeOf(field.key);
            if (slot == allowed.size()) {
                std::string expected;
                for (std::string_view const candidate : allowed.names()) {
                    expected += (expected.empty() ? "" : ", ") + std::string(candidate);
                }
                fail(Value{field.value, &value, field.key, 0},
                     "unknown member " + ModelError::quote(field.key) +
                         "; expected one of: " + expected);
            }
            if (!members.take(slot, field.value)) {
                document_.failRepeatedMember();
            }
        }
        for (std::string_view const name : required) {
            if (!members.has(name)) {
                fail(value, "missing member " + ModelError::quote(name));
            }
        }
        return members;
    }

    template <class Read>
    void forEach(Value const& array, Read const& read) const {
        expectType(array, array.isArray(), "an array");
        std::size_t i = 0;
        for (Element const entry : array.array()) {
            read(Value{entry, &array, {}, i++});
        }
    }

    std::string_view readString(Value const& value) const {
        expectType(value, value.json.type() == Type::STRING, "a string");
        return value.string();
    }

    std::string_view readKey(Value const& value) const {
        std::string_view const key = readString(value);
        if (!validKey(key)) {
            fail(value, "invalid key " + ModelError::quote(key) + ": a key is 1 to " +
                            std::to_string(maxSegments) + " segments of 1 to " +
                            std::to_string(maxSegmentLength) +
                            " letters, digits, '.', '_' or '-', joined by '/'");
        }
        return key;
    }

    std::string_view readName(Value const& value) const {
        std::string_view const name = readString(value);
        if (!model_name::isLegal(name)) {
            fail(value, "a name is 1 to " + std::to_string(model_name::maxBytes) +
                            " bytes of text without control characters");
        }
        return name;
    }

    double readNumber(Value const& value, double limit) const {
        expectType(value, JsonDocument::isNumber(value.json), "a number");
        double const number = value.json.get_double().value_unsafe();
        if (!(std::abs(number) <= limit)) {
            fail(value, "the number lies outside [-" + std::to_string(static_cast<long>(limit)) +
                            ", " + std::to_string(static_cast<long>(limit)) + "]");
        }
        return number;
    }

    Placement::Vector readVector(Value const& value) const {
        expectType(value, value.isArray() && value.array().size() == 3,
                   "an array of three numbers");
        Placement::Vector vector{};
        std::size_t i = 0;
        for (Element const entry : value.array()) {
            vector[i] = readNumber(Value{entry, &value, {}, i}, maxCoordinate);
            ++i;
        }
        return vector;
    }

    Placement readLocation(Value const& value) const {
        Members const members = expectObject(value, locationMembers, {});
        Placement location;
        if (auto const position = members.get("position")) {
            location.position = readVector(*position);
        }
        if (auto const rotation = members.get("rotation")) {
            Members const parts = expectObject(*rotation, rotationMembers, {"axis", "angle"});
            Value const axis = parts.at("axis");
            location.axis = readVector(axis);
            // The squared length: the coordinates are bounded, so no square overflows.
            auto const& a = location.axis;
            if (a[0] * a[0] + a[1] * a[1] + a[2] * a[2] < 1e-18) {
                fail(axis, "a rotation axis must not be zero");
            }
            location.angle = readNumber(parts.at("angle"), maxAngle);
        }
        return location;
    }

    // The keys of an array, read into `keys`.
    void readKeys(Value const& value, std::vector<std::string_view>& keys) const {
        forEach(value, [&](Value const& key) { keys.push_back(readKey(key)); });
    }
    // @}

    // \name Entries
    // @{
    void readDomain(Value const& value) {
        Members const members = expectObject(value, domainMembers, {"key"});
        ModelDescription::Domain domain;
        domain.key = readKey(members.at("key"));
        if (auto const name = members.get("name")) {
            domain.name = readName(*name);
        }
        description_.domains.push_back(std::move(domain));
    }

    void readObject(Value const& value) {
        Members const members = expectObject(value, objectMembers, {"key", "kind"});
        std::string_view const key = readKey(members.at("key"));
        Value const kind = members.at("kind");
        std::string_view const kindText = readString(kind);
        auto const found = std::find_if(kindNames.begin(), kindNames.end(),
                                        [&](KindName const& k) { return k.name == kindText; });
        if (found == kindNames.end()) {
            fail(kind, "unknown kind " + ModelError::quote(kindText) +
                           "; expected one of: " + listNames(kindNames));
        }
        std::string_view name;
        if (auto const given = members.get("name")) {
            name = readName(*given);
        }
        Placement location;
        if (auto const given = members.get("location")) {
            location = readLocation(*given);
        }
        Links links;
        if (auto const in = members.get("in")) {
            links.in = readKey(*in);
        }
        AttachmentType attachmentType = AttachmentType::fixed;
        if (auto const attach = members.get("attach")) {
            links.attachTo = readAttachment(*attach, attachmentType);
        }
        std::size_t const firstMember = memberKeys_.size();
        if (auto const given = members.get("members")) {
            if (found->kind != VoObjFactory::logicalCollection) {
                fail(*given, "only a logical-collection has members");
            }
            readKeys(*given, memberKeys_);
        }
        ModelDescription::Object& object = description_.addObject(key, name, found->kind, location);
        object.attachmentType = attachmentType;
        object.firstMember = static_cast<std::uint32_t>(firstMember);
        object.memberCount = static_cast<std::uint32_t>(memberKeys_.size() - firstMember);
        links_.push_back(links);
    }

    // The key that the attachment names, its type into `type`.
    std::string_view readAttachment(Value const& value, AttachmentType& type) const {
        Members const members = expectObject(value, attachMembers, {"to"});
        std::string_view const to = readKey(members.at("to"));
        if (auto const given = members.get("type")) {
            std::string_view const text = readString(*given);
            auto const found =
                std::find_if(attachmentTypeNames.begin(), attachmentTypeNames.end(),
                             [&](AttachmentTypeName const& t) { return t.name == text; });
            if (found == attachmentTypeNames.end()) {
                fail(*given, "unknown attachment type " + ModelError::quote(text) +
                                 "; expected one of: " + listNames(attachmentTypeNames));
            }
            type = found->type;
        }
        return to;
    }

    void readInstanceManager(Value const& value) {
        Members const members = expectObject(value, managerMembers, {"key", "instances"});
        ModelDescription::InstanceManager manager;
        manager.key = readKey(members.at("key"));
        instanceKeys_.emplace_back();
        readKeys(members.at("instances"), instanceKeys_.back());
        description_.instanceManagers.push_back(std::move(manager));
    }

    void readReport(Value const& value) {
        Members const members = expectObject(value, reportMembers, {});
        if (auto const relative = members.get("relativePlacement")) {
            Members const parts = expectObject(*relative, relativeMembers, {"object", "to"});
            description_.relativePlacement = ModelDescription::RelativePlacement{
                std::string(readKey(parts.at("object"))), std::string(readKey(parts.at("to")))};
        }
        if (auto const recreation = members.get("recreation")) {
            Members const parts =
                expectObject(*recreation, recreationMembers, {"object", "location"});
            description_.recreation = ModelDescription::Recreation{
                std::string(readKey(parts.at("object"))), readLocation(parts.at("location"))};
        }
        if (auto const handle = members.get("keyHandle")) {
            Members const parts = expectObject(*handle, keyHandleMembers, {"from", "to"});
            description_.keyHandle = ModelDescription::KeyHandle{
                std::string(readKey(parts.at("from"))), std::string(readKey(parts.at("to")))};
        }
    }
    // @}

    // \name Consistency
    // @{
    // The key of the node of number `number` in keys_.
    std::string_view keyNumbered(std::size_t number) const noexcept {
        auto const& d = description_;
        std::size_t const domains = d.domains.size();
        std::size_t const objects = d.objects.size();
        if (number < domains) {
            return d.domains[number].key;
        }
        if (number < domains + objects) {
            return d.keyOf(d.objects[number - domains]);
        }
        return d.instanceManagers[number - domains - objects].key;
    }

    void indexKeys() {
        auto const& d = description_;
        std::size_t const count = d.domains.size() + d.objects.size() + d.instanceManagers.size();
        keys_ = KeyIndex(count);
        auto const keyAt = [this](std::size_t number) { return keyNumbered(number); };
        if (auto const repeat = keys_.addAll(count, keyAt)) {
            Node const node = nodeNumbered(static_cast<std::uint32_t>(repeat->at));
            fail(keyPointer(node), "duplicate key " + ModelError::quote(keyAt(repeat->at)) +
                                       ", given first at " +
                                       keyPointer(nodeNumbered(repeat->first)));
        }
    }

    static char const* nodeKindName(NodeKind kind) noexcept {
        switch (kind) {
        case NodeKind::domain:
            return "a domain";
        case NodeKind::object:
            return "an object";
        case NodeKind::instanceManager:
            return "an instance manager";
        }
        return "a node";
    }

    // Every node lies in a declared domain, or in the root domain; checked in file order. The
    // nodes of one domain mostly follow one another: the domain checked last is not looked up
    // again.
    void checkDomains() const {
        auto const& d = description_;
        std::string_view checked;
        auto const check = [&](std::string_view key) {
            std::string_view const parent = parentKey(key);
            if (parent != checked) {
                checkDomainOf(key, parent);
                checked = parent;
            }
        };
        for (auto const& domain : d.domains) {
            check(domain.key);
        }
        for (auto const& object : d.objects) {
            check(d.keyOf(object));
        }
        for (auto const& manager : d.instanceManagers) {
            check(manager.key);
        }
    }

    void checkDomainOf(std::string_view key, std::string_view parent) const {
        if (parent.empty()) {
            return;
        }
        auto const found = nodeOf(parent);
        if (found && found->kind == NodeKind::domain) {
            return;
        }
        std::string const pointer = keyPointer(*nodeOf(key));
        if (!found) {
            fail(pointer, ModelError::quote(key) + " lies in domain " + ModelError::quote(parent) +
                              ", which /domains does not declare");
        }
        fail(pointer, ModelError::quote(key) + " lies under " + ModelError::quote(parent) +
                          ", which is " + nodeKindName(found->kind) + ", not a domain");
    }

    // The index of the object that `key` names; `pointer` is where the key lies: a pointer, or
    // what makes one, called only on failure. `number` is the node that bears the key, when it
    // is known already.
    template <class Pointer>
    std::uint32_t objectAt(std::string_view key, Pointer const& pointer,
                           std::optional<std::uint32_t> number = std::nullopt) const {
        std::uint32_t const found = number ? *number : keys_.find(key);
        if (found != KeyIndex::none) {
            if (Node const node = nodeNumbered(found); node.kind == NodeKind::object) {
                return static_cast<std::uint32_t>(node.index);
            }
        }
        if constexpr (std::is_invocable_v<Pointer const&>) {
            failNoObject(key, pointer());
        } else {
            failNoObject(key, pointer);
        }
    }
    [[noreturn]] void failNoObject(std::string_view key, std::string const& pointer) const {
        auto const found = nodeOf(key);
        if (!found) {
            fail(pointer, "no object " + ModelError::quote(key) + " in the model");
        }
        if (found->kind != NodeKind::object) {
            fail(pointer,
                 ModelError::quote(key) + " is " + nodeKindName(found->kind) + ", not an object");
        }
        fail(pointer, "the key names no object");
    }

    // The objects that `keys` name, into `indices`, each named once and none being `itself`;
    // `numbers` holds the node that bears each key, or none. A list is marked in listedBy_ by
    // `list`, a number of its own.
    void resolveDistinct(std::span<std::string_view const> keys,
                         std::span<std::uint32_t const> numbers, std::string const& pointer,
                         std::uint32_t itself, std::uint32_t list, std::uint32_t* indices) {
        for (std::size_t j = 0; j < keys.size(); ++j) {
            auto const at = [&] { return pointer + '/' + std::to_string(j); };
            std::uint32_t const index = objectAt(keys[j], at, numbers[j]);
            if (index == itself) {
                fail(at(), "a logical collection is not a member of itself");
            }
            if (listedBy_[index] == list) {
                fail(at(), ModelError::quote(keys[j]) + " is listed twice");
            }
            listedBy_[index] = list;
            indices[j] = index;
        }
    }

    // The nodes that the keys of `keys` name, or none, looked up together.
    std::vector<std::uint32_t> numbersOf(std::span<std::string_view const> keys) const {
        std::vector<std::uint32_t> numbers(keys.size());
        keys_.findAll(
            keys.size(), [&](std::size_t i) { return keys[i]; },
            [&](std::size_t i, std::uint32_t number) { numbers[i] = number; });
        return numbers;
    }

    // The holding collection of object `i`, named by `key`, the key of node `number`.
    std::uint32_t holderOf(std::size_t i, std::string_view key, std::uint32_t number) const {
        auto const at = [i] { return objectPointer(i) + "/in"; };
        std::uint32_t const holder = objectAt(key, at, number);
        VoObjFactory::Builtin const kind = description_.objects[holder].kind;
        if (!holdsObjects(kind)) {
            fail(at(), ModelError::quote(key) + " is a " + ModelDescription::kindName(kind) +
                           "; only a collection, scope or component holds objects");
        }
        return holder;
    }

    void checkReferences() {
        auto& d = description_;
        listedBy_.assign(d.objects.size(), ModelDescription::noObject);
        // Every reference is looked up first, all together, and then checked in file order.
        std::vector<std::uint32_t> links(2 * links_.size());
        keys_.findAll(
            links.size(),
            [this](std::size_t k) {
                return k % 2 == 0 ? links_[k / 2].in : links_[k / 2].attachTo;
            },
            [&](std::size_t k, std::uint32_t number) { links[k] = number; });
        std::vector<std::uint32_t> const members = numbersOf(memberKeys_);
        d.members.resize(memberKeys_.size());
        std::uint32_t list = 0;
        for (std::size_t i = 0; i < d.objects.size(); ++i) {
            ModelDescription::Object& object = d.objects[i];
            Links const& given = links_[i];
            if (!given.in.empty()) {
                object.in = holderOf(i, given.in, links[2 * i]);
            }
            if (!given.attachTo.empty()) {
                object.attachedTo = objectAt(
                    given.attachTo, [i] { return objectPointer(i) + "/attach/to"; },
                    links[2 * i + 1]);
            }
            if (object.memberCount > 0) {
                resolveDistinct(std::span<std::string_view const>(memberKeys_)
                                    .subspan(object.firstMember, object.memberCount),
                                std::span<std::uint32_t const>(members).subspan(object.firstMember,
                                                                                object.memberCount),
                                objectPointer(i) + "/members", static_cast<std::uint32_t>(i),
                                list++, d.members.data() + object.firstMember);
            }
        }
        for (std::size_t i = 0; i < d.instanceManagers.size(); ++i) {
            std::vector<std::string_view> const& keys = instanceKeys_[i];
            std::vector<std::uint32_t>& instances = d.instanceManagers[i].instances;
            instances.resize(keys.size());
            resolveDistinct(keys, numbersOf(keys),
                            "/instanceManagers/" + std::to_string(i) + "/instances",
                            ModelDescription::noObject, list++, instances.data());
        }
        if (d.relativePlacement) {
            objectAt(d.relativePlacement->object, "/report/relativePlacement/object");
            objectAt(d.relativePlacement->to, "/report/relativePlacement/to");
        }
        if (d.recreation) {
            objectAt(d.recreation->object, "/report/recreation/object");
        }
        if (d.keyHandle) {
            objectAt(d.keyHandle->from, "/report/keyHandle/from");
            objectAt(d.keyHandle->to, "/report/keyHandle/to");
        }
    }

    // The links of object `i` that the world-object library keeps free of cycles: 0 its
    // attachment parent, 1 its holding collection; LinkStep::none where it has none.
    std::size_t link(std::size_t i, int which) const noexcept {
        auto const& object = description_.objects[i];
        std::uint32_t const to = which == 0 ? object.attachedTo : object.in;
        return to == ModelDescription::noObject ? LinkStep::none : to;
    }
    static std::string linkPointer(std::size_t i, int which) {
        return objectPointer(i) + (which == 0 ? "/attach/to" : "/in");
    }

    // The world-object library refuses a link that would make an object its own ancestor
    // through attachment parents and holding collections together. One depth-first walk over
    // both links finds the first such cycle from the objects in file order; it is reported at
    // the link of its first object in file order.
    void checkCycles() const {
        findLinkCycles(
            description_.objects.size(),
            [this](std::size_t i, int which) { return link(i, which); },
            [this](std::vector<LinkStep> const& path, std::size_t to) -> std::size_t {
                failCycle(path, to);
            });
    }

    // Fails on the cycle that closes where the walk on `path` comes back to `to`.
    [[noreturn]] void failCycle(std::vector<LinkStep> const& path, std::size_t to) const {
        struct Link {
            std::size_t object;
            int which;
        };
        std::vector<Link> cycle;
        auto step = path.end();
        do {
            --step;
            cycle.push_back(Link{step->object, step->followed()});
        } while (step->object != to);
        std::reverse(cycle.begin(), cycle.end());
        std::rotate(cycle.begin(),
                    std::min_element(cycle.begin(), cycle.end(),
                                     [](Link a, Link b) { return a.object < b.object; }),
                    cycle.end());
        bool const mixed = std::any_of(cycle.begin(), cycle.end(),
                                       [&](Link l) { return l.which != cycle.front().which; });
        // The message names at most this many links.
        constexpr std::size_t shown = 8;
        std::string text = mixed ? "cycle of attachments and holding collections: "
                           : cycle.front().which == 0 ? "attachment cycle: "
                                                      : "holding cycle: ";
        for (std::size_t j = 0; j < cycle.size() && j < shown; ++j) {
            text += description_.keyOf(description_.objects[cycle[j].object]);
            text += !mixed ? " -> " : cycle[j].which == 0 ? " -attach-> " : " -in-> ";
        }
        if (cycle.size() > shown) {
            text += "... (" + std::to_string(cycle.size()) + " links) -> ";
        }
        text += description_.keyOf(description_.objects[cycle.front().object]);
        fail(linkPointer(cycle.front().object, cycle.front().which), std::move(text));
    }
    // @}

    JsonDocument const& document_;
    LoadProgress const& progress_;
    ModelDescription description_;
    std::vector<Links> links_;                                ///< by object
    std::vector<std::string_view> memberKeys_;                ///< as `members` will hold them
    std::vector<std::vector<std::string_view>> instanceKeys_; ///< by instance manager
    std::vector<std::uint32_t> listedBy_; ///< by object: the list that named it last
    KeyIndex keys_;                       ///< domains, then objects, then instance managers
};

} // namespace

ModelDescription ModelDescription::fromJson(JsonDocument const& document,
                                            LoadProgress const& progress) {
    return Reader(document, progress).read();
}

ModelDescription::Text ModelDescription::addText(std::string_view bytes) {
    if (bytes.size() > UINT32_MAX - text.size()) {
        throw std::length_error("ModelDescription: more than 4 GiB of keys and names");
    }
    Text const piece{static_cast<std::uint32_t>(text.size()),
                     static_cast<std::uint32_t>(bytes.size())};
    text += bytes;
    return piece;
}

ModelDescription::Object& ModelDescription::addObject(std::string_view key, std::string_view name,
                                                      VoObjFactory::Builtin kind,
                                                      Placement const& location) {
    Object object;
    object.location = location;
    object.key = addText(key);
    object.name = addText(name);
    object.kind = kind;
    return objects.emplace_back(object);
}

void ModelDescription::setMembers(std::size_t collection, std::span<std::uint32_t const> indices) {
    Object& object = objects.at(collection);
    object.firstMember = static_cast<std::uint32_t>(members.size());
    object.memberCount = static_cast<std::uint32_t>(indices.size());
    members.insert(members.end(), indices.begin(), indices.end());
}

char const* ModelDescription::kindName(VoObjFactory::Builtin kind) noexcept {
    for (KindName const& entry : kindNames) {
        if (entry.kind == kind) {
            return entry.name.data();
        }
    }
    return "world object";
}

char const* ModelDescription::attachmentTypeName(AttachmentType type) noexcept {
    for (AttachmentTypeName const& entry : attachmentTypeNames) {
        if (entry.type == type) {
            return entry.name.data();
        }
    }
    return "none";
}

} // namespace kawm::demo
