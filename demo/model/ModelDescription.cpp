#include "ModelDescription.h"

#include "JsonDocument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>

namespace {

using Json = nlohmann::json;

constexpr std::string_view formatTag = "kawm-model/1";
constexpr std::size_t maxSegments = 16;
constexpr std::size_t maxSegmentLength = 64;
constexpr std::size_t maxNameLength = 200;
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

bool holdsObjects(VoObjFactory::Builtin kind) noexcept {
    return kind == VoObjFactory::collection || kind == VoObjFactory::scope ||
           kind == VoObjFactory::component;
}

// "a string", "an object", ... for the type of `value`.
std::string describeType(Json const& value) {
    std::string_view const name = value.type_name();
    if (value.is_null()) {
        return "null";
    }
    bool const vowel = name.front() == 'a' || name.front() == 'o';
    return std::string(vowel ? "an " : "a ") + std::string(name);
}

template <class Names>
std::string listNames(Names const& names) {
    std::string list;
    for (auto const& entry : names) {
        list += (list.empty() ? "" : ", ") + std::string(entry.name);
    }
    return list;
}

bool validSegment(std::string_view segment) noexcept {
    return !segment.empty() && segment.size() <= maxSegmentLength &&
           std::all_of(segment.begin(), segment.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

bool validKey(std::string_view key) noexcept {
    std::size_t segments = 0;
    while (true) {
        auto const slash = key.find('/');
        if (!validSegment(key.substr(0, slash)) || ++segments > maxSegments) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        key.remove_prefix(slash + 1);
    }
}

// The key of the domain that holds `key`: all but its last segment; empty for the root domain.
std::string parentKey(std::string const& key) {
    auto const slash = key.rfind('/');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

// A value of the document with its JSON pointer.
struct Value {
    Json const& json;
    std::string pointer;

    Value member(std::string_view name) const {
        return Value{json.find(name).value(),
                     pointer + '/' + JsonDocument::escapePointerToken(name)};
    }
    Value element(std::size_t i) const { return Value{json[i], pointer + '/' + std::to_string(i)}; }
};

std::string objectPointer(std::size_t i) {
    return "/objects/" + std::to_string(i);
}

// Reads a document into a description, checking each value as it goes, then checks what the
// values say together. Throws at the first fault.
class Reader {
public:
    explicit Reader(JsonDocument const& document) noexcept
        : document_(document) {}

    ModelDescription read() {
        Value const root{document_.root(), ""};
        expectObject(root,
                     {"format", "database", "domains", "objects", "instanceManagers", "report"},
                     {"format", "database", "objects"});
        Value const format = root.member("format");
        if (readString(format) != formatTag) {
            fail(format, "unsupported format " + ModelError::quote(format.json.get<std::string>()) +
                             "; expected " + ModelError::quote(formatTag));
        }
        description_.database = readName(root.member("database"));
        if (auto const domains = optionalMember(root, "domains")) {
            forEach(*domains, [this](Value const& domain) { readDomain(domain); });
        }
        forEach(root.member("objects"), [this](Value const& object) { readObject(object); });
        if (auto const managers = optionalMember(root, "instanceManagers")) {
            forEach(*managers, [this](Value const& manager) { readInstanceManager(manager); });
        }
        if (auto const report = optionalMember(root, "report")) {
            readReport(*report);
        }

        indexKeys();
        checkDomains();
        checkReferences();
        checkCycles();
        return std::move(description_);
    }

private:
    // What a key of the file designates.
    enum class NodeKind { domain, object, instanceManager };
    struct Node {
        NodeKind kind;
        std::size_t index;
        std::string pointer;
    };

    [[noreturn]] void fail(Value const& at, std::string message) const {
        fail(at.pointer, std::move(message));
    }
    [[noreturn]] void fail(std::string const& pointer, std::string message) const {
        throw document_.errorAt(pointer, std::move(message));
    }

    // \name Values
    // @{
    void expectType(Value const& value, bool matches, std::string_view expected) const {
        if (!matches) {
            fail(value,
                 "expected " + std::string(expected) + ", found " + describeType(value.json));
        }
    }

    void expectObject(Value const& value, std::initializer_list<std::string_view> allowed,
                      std::initializer_list<std::string_view> required) const {
        expectType(value, value.json.is_object(), "an object");
        for (auto const& [name, member] : value.json.items()) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                std::string expected;
                for (std::string_view const candidate : allowed) {
                    expected += (expected.empty() ? "" : ", ") + std::string(candidate);
                }
                fail(value.member(name), "unknown member " + ModelError::quote(name) +
                                             "; expected one of: " + expected);
            }
        }
        for (std::string_view const name : required) {
            if (!value.json.contains(name)) {
                fail(value, "missing member " + ModelError::quote(name));
            }
        }
    }

    static std::optional<Value> optionalMember(Value const& object, std::string_view name) {
        if (!object.json.contains(name)) {
            return std::nullopt;
        }
        return object.member(name);
    }

    void forEach(Value const& array, std::function<void(Value const&)> const& read) const {
        expectType(array, array.json.is_array(), "an array");
        if (array.json.size() > ModelDescription::maxEntries) {
            fail(array, "more than " + std::to_string(ModelDescription::maxEntries) + " entries");
        }
        for (std::size_t i = 0; i < array.json.size(); ++i) {
            read(array.element(i));
        }
    }

    std::string readString(Value const& value) const {
        expectType(value, value.json.is_string(), "a string");
        return value.json.get<std::string>();
    }

    std::string readKey(Value const& value) const {
        std::string key = readString(value);
        if (!validKey(key)) {
            fail(value, "invalid key " + ModelError::quote(key) + ": a key is 1 to " +
                            std::to_string(maxSegments) + " segments of 1 to " +
                            std::to_string(maxSegmentLength) +
                            " letters, digits, '.', '_' or '-', joined by '/'");
        }
        return key;
    }

    std::string readName(Value const& value) const {
        std::string name = readString(value);
        bool const control = std::any_of(name.begin(), name.end(), [](char c) {
            auto const byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        });
        if (name.empty() || name.size() > maxNameLength || control) {
            fail(value, "a name is 1 to " + std::to_string(maxNameLength) +
                            " bytes of text without control characters");
        }
        return name;
    }

    double readNumber(Value const& value, double limit) const {
        expectType(value, value.json.is_number(), "a number");
        double const number = value.json.get<double>();
        if (!(std::abs(number) <= limit)) {
            fail(value, "the number lies outside [-" + std::to_string(static_cast<long>(limit)) +
                            ", " + std::to_string(static_cast<long>(limit)) + "]");
        }
        return number;
    }

    Placement::Vector readVector(Value const& value) const {
        expectType(value, value.json.is_array() && value.json.size() == 3,
                   "an array of three numbers");
        Placement::Vector vector{};
        for (std::size_t i = 0; i < 3; ++i) {
            vector[i] = readNumber(value.element(i), maxCoordinate);
        }
        return vector;
    }

    Placement readLocation(Value const& value) const {
        expectObject(value, {"position", "rotation"}, {});
        Placement location;
        if (auto const position = optionalMember(value, "position")) {
            location.position = readVector(*position);
        }
        if (auto const rotation = optionalMember(value, "rotation")) {
            expectObject(*rotation, {"axis", "angle"}, {"axis", "angle"});
            Value const axis = rotation->member("axis");
            location.axis = readVector(axis);
            if (std::hypot(location.axis[0], location.axis[1], location.axis[2]) < 1e-9) {
                fail(axis, "a rotation axis must not be zero");
            }
            location.angle = readNumber(rotation->member("angle"), maxAngle);
        }
        return location;
    }

    std::vector<std::string> readKeys(Value const& value) const {
        std::vector<std::string> keys;
        forEach(value, [&](Value const& key) { keys.push_back(readKey(key)); });
        return keys;
    }
    // @}

    // \name Entries
    // @{
    void readDomain(Value const& value) {
        expectObject(value, {"key", "name"}, {"key"});
        ModelDescription::Domain domain;
        domain.key = readKey(value.member("key"));
        if (auto const name = optionalMember(value, "name")) {
            domain.name = readName(*name);
        }
        description_.domains.push_back(std::move(domain));
    }

    void readObject(Value const& value) {
        expectObject(value, {"key", "kind", "name", "location", "in", "attach", "members"},
                     {"key", "kind"});
        ModelDescription::Object object;
        object.key = readKey(value.member("key"));
        Value const kind = value.member("kind");
        std::string const kindText = readString(kind);
        auto const found = std::find_if(kindNames.begin(), kindNames.end(),
                                        [&](KindName const& k) { return k.name == kindText; });
        if (found == kindNames.end()) {
            fail(kind, "unknown kind " + ModelError::quote(kindText) +
                           "; expected one of: " + listNames(kindNames));
        }
        object.kind = found->kind;
        if (auto const name = optionalMember(value, "name")) {
            object.name = readName(*name);
        }
        if (auto const location = optionalMember(value, "location")) {
            object.location = readLocation(*location);
        }
        if (auto const in = optionalMember(value, "in")) {
            object.in = readKey(*in);
        }
        if (auto const attach = optionalMember(value, "attach")) {
            object.attachment = readAttachment(*attach);
        }
        if (auto const members = optionalMember(value, "members")) {
            if (object.kind != VoObjFactory::logicalCollection) {
                fail(*members, "only a logical-collection has members");
            }
            object.members = readKeys(*members);
        }
        description_.objects.push_back(std::move(object));
    }

    ModelDescription::Attachment readAttachment(Value const& value) const {
        expectObject(value, {"to", "type"}, {"to"});
        ModelDescription::Attachment attachment;
        attachment.to = readKey(value.member("to"));
        if (auto const type = optionalMember(value, "type")) {
            std::string const text = readString(*type);
            auto const found =
                std::find_if(attachmentTypeNames.begin(), attachmentTypeNames.end(),
                             [&](AttachmentTypeName const& t) { return t.name == text; });
            if (found == attachmentTypeNames.end()) {
                fail(*type, "unknown attachment type " + ModelError::quote(text) +
                                "; expected one of: " + listNames(attachmentTypeNames));
            }
            attachment.type = found->type;
        }
        return attachment;
    }

    void readInstanceManager(Value const& value) {
        expectObject(value, {"key", "instances"}, {"key", "instances"});
        ModelDescription::InstanceManager manager;
        manager.key = readKey(value.member("key"));
        manager.instances = readKeys(value.member("instances"));
        description_.instanceManagers.push_back(std::move(manager));
    }

    void readReport(Value const& value) {
        expectObject(value, {"relativePlacement", "recreation", "keyHandle"}, {});
        if (auto const relative = optionalMember(value, "relativePlacement")) {
            expectObject(*relative, {"object", "to"}, {"object", "to"});
            description_.relativePlacement = ModelDescription::RelativePlacement{
                readKey(relative->member("object")), readKey(relative->member("to"))};
        }
        if (auto const recreation = optionalMember(value, "recreation")) {
            expectObject(*recreation, {"object", "location"}, {"object", "location"});
            description_.recreation =
                ModelDescription::Recreation{readKey(recreation->member("object")),
                                             readLocation(recreation->member("location"))};
        }
        if (auto const handle = optionalMember(value, "keyHandle")) {
            expectObject(*handle, {"from", "to"}, {"from", "to"});
            description_.keyHandle = ModelDescription::KeyHandle{readKey(handle->member("from")),
                                                                 readKey(handle->member("to"))};
        }
    }
    // @}

    // \name Consistency
    // @{
    void addNode(std::string const& key, NodeKind kind, std::size_t index,
                 std::string const& pointer) {
        auto const [found, added] = nodes_.try_emplace(key, Node{kind, index, pointer});
        if (!added) {
            fail(pointer, "duplicate key " + ModelError::quote(key) + ", given first at " +
                              found->second.pointer);
        }
    }

    void indexKeys() {
        auto const& d = description_;
        for (std::size_t i = 0; i < d.domains.size(); ++i) {
            addNode(d.domains[i].key, NodeKind::domain, i,
                    "/domains/" + std::to_string(i) + "/key");
        }
        for (std::size_t i = 0; i < d.objects.size(); ++i) {
            addNode(d.objects[i].key, NodeKind::object, i, objectPointer(i) + "/key");
        }
        for (std::size_t i = 0; i < d.instanceManagers.size(); ++i) {
            addNode(d.instanceManagers[i].key, NodeKind::instanceManager, i,
                    "/instanceManagers/" + std::to_string(i) + "/key");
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

    // Every node lies in a declared domain, or in the root domain; checked in file order.
    void checkDomains() const {
        auto const& d = description_;
        for (auto const& domain : d.domains) {
            checkDomainOf(domain.key);
        }
        for (auto const& object : d.objects) {
            checkDomainOf(object.key);
        }
        for (auto const& manager : d.instanceManagers) {
            checkDomainOf(manager.key);
        }
    }

    void checkDomainOf(std::string const& key) const {
        std::string const parent = parentKey(key);
        if (parent.empty()) {
            return;
        }
        std::string const& pointer = nodes_.at(key).pointer;
        auto const found = nodes_.find(parent);
        if (found == nodes_.end()) {
            fail(pointer, ModelError::quote(key) + " lies in domain " + ModelError::quote(parent) +
                              ", which /domains does not declare");
        }
        if (found->second.kind != NodeKind::domain) {
            fail(pointer, ModelError::quote(key) + " lies under " + ModelError::quote(parent) +
                              ", which is " + nodeKindName(found->second.kind) + ", not a domain");
        }
    }

    // The index of the object that `key` at `pointer` names.
    std::size_t objectAt(std::string const& key, std::string const& pointer) const {
        auto const found = nodes_.find(key);
        if (found == nodes_.end()) {
            fail(pointer, "no object " + ModelError::quote(key) + " in the model");
        }
        if (found->second.kind != NodeKind::object) {
            fail(pointer, ModelError::quote(key) + " is " + nodeKindName(found->second.kind) +
                              ", not an object");
        }
        return found->second.index;
    }

    void checkDistinct(std::vector<std::string> const& keys, std::string const& pointer,
                       std::string const& itself) const {
        for (std::size_t j = 0; j < keys.size(); ++j) {
            std::string const at = pointer + '/' + std::to_string(j);
            objectAt(keys[j], at);
            if (keys[j] == itself) {
                fail(at, "a logical collection is not a member of itself");
            }
            if (std::find(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(j), keys[j]) !=
                keys.begin() + static_cast<std::ptrdiff_t>(j)) {
                fail(at, ModelError::quote(keys[j]) + " is listed twice");
            }
        }
    }

    void checkReferences() {
        auto const& d = description_;
        holder_.assign(d.objects.size(), none);
        attachedTo_.assign(d.objects.size(), none);
        for (std::size_t i = 0; i < d.objects.size(); ++i) {
            ModelDescription::Object const& object = d.objects[i];
            if (!object.in.empty()) {
                std::string const at = objectPointer(i) + "/in";
                std::size_t const holder = objectAt(object.in, at);
                VoObjFactory::Builtin const kind = d.objects[holder].kind;
                if (!holdsObjects(kind)) {
                    fail(at, ModelError::quote(object.in) + " is a " +
                                 ModelDescription::kindName(kind) +
                                 "; only a collection, scope or component holds objects");
                }
                holder_[i] = holder;
            }
            if (object.attachment) {
                attachedTo_[i] = objectAt(object.attachment->to, objectPointer(i) + "/attach/to");
            }
            checkDistinct(object.members, objectPointer(i) + "/members", object.key);
        }
        for (std::size_t i = 0; i < d.instanceManagers.size(); ++i) {
            checkDistinct(d.instanceManagers[i].instances,
                          "/instanceManagers/" + std::to_string(i) + "/instances", {});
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

    // Fails on the first cycle, in file order, of the links that `parent` gives each object; the
    // message names the cycle from its first object in file order, at the link of that object.
    void checkAcyclic(std::vector<std::size_t> const& parent, std::string const& what,
                      std::function<std::string(std::size_t)> const& linkPointer) const {
        enum : char { unvisited, onPath, done };
        std::vector<char> state(parent.size(), unvisited);
        std::vector<std::size_t> path;
        for (std::size_t start = 0; start < parent.size(); ++start) {
            path.clear();
            std::size_t at = start;
            while (at != none && state[at] == unvisited) {
                state[at] = onPath;
                path.push_back(at);
                at = parent[at];
            }
            if (at != none && state[at] == onPath) {
                auto const begin = std::find(path.begin(), path.end(), at);
                std::vector<std::size_t> cycle(begin, path.end());
                std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()),
                            cycle.end());
                std::string text;
                for (std::size_t const i : cycle) {
                    text += description_.objects[i].key;
                    text += " -> ";
                }
                fail(linkPointer(cycle.front()),
                     what + ": " + text + description_.objects[cycle.front()].key);
            }
            for (std::size_t const i : path) {
                state[i] = done;
            }
        }
    }

    void checkCycles() const {
        checkAcyclic(attachedTo_, "attachment cycle",
                     [](std::size_t i) { return objectPointer(i) + "/attach/to"; });
        checkAcyclic(holder_, "holding cycle",
                     [](std::size_t i) { return objectPointer(i) + "/in"; });
        // An attached object is placed against its attachment parent, any other against the
        // collection that holds it.
        std::vector<std::size_t> frame(holder_.size());
        for (std::size_t i = 0; i < frame.size(); ++i) {
            frame[i] = attachedTo_[i] != none ? attachedTo_[i] : holder_[i];
        }
        checkAcyclic(frame,
                     "placement cycle (an attached object is placed against what it is "
                     "attached to, any other against what holds it)",
                     [this](std::size_t i) {
                         return objectPointer(i) + (attachedTo_[i] != none ? "/attach/to" : "/in");
                     });
    }
    // @}

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    JsonDocument const& document_;
    ModelDescription description_;
    std::map<std::string, Node> nodes_;
    std::vector<std::size_t> holder_;
    std::vector<std::size_t> attachedTo_;
};

} // namespace

ModelDescription ModelDescription::fromJson(JsonDocument const& document) {
    return Reader(document).read();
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
