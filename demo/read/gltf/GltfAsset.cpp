#include "GltfAsset.h"

#include "JsonDocument.h"
#include "ModelName.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace kawm::demo {
namespace {

using Element = simdjson::dom::element;
using Type = simdjson::dom::element_type;
using Matrix = NodeTransform::Matrix;
using Vector = NodeTransform::Vector;

constexpr std::size_t none = GltfAsset::none;
constexpr double maxCoordinate = 1e9;

// Extensions known to leave the node hierarchy and the nodes' transforms as the core format
// defines them: an asset may require them. It may require no other, which might change what
// its nodes mean.
constexpr std::array<std::string_view, 24> knownExtensions{
    "EXT_mesh_gpu_instancing",
    "EXT_meshopt_compression",
    "EXT_texture_avif",
    "EXT_texture_webp",
    "KHR_animation_pointer",
    "KHR_draco_mesh_compression",
    "KHR_lights_punctual",
    "KHR_materials_anisotropy",
    "KHR_materials_clearcoat",
    "KHR_materials_dispersion",
    "KHR_materials_emissive_strength",
    "KHR_materials_ior",
    "KHR_materials_iridescence",
    "KHR_materials_pbrSpecularGlossiness",
    "KHR_materials_sheen",
    "KHR_materials_specular",
    "KHR_materials_transmission",
    "KHR_materials_unlit",
    "KHR_materials_variants",
    "KHR_materials_volume",
    "KHR_mesh_quantization",
    "KHR_texture_basisu",
    "KHR_texture_transform",
    "KHR_xmp_json_ld",
};

double numberOf(Element value) noexcept {
    switch (value.type()) {
    case Type::INT64:
        return static_cast<double>(value.get_int64().value_unsafe());
    case Type::UINT64:
        return static_cast<double>(value.get_uint64().value_unsafe());
    default:
        break;
    }
    return value.get_double().value_unsafe();
}

// The shortest text that reads back as `number`.
std::string numberText(double number) {
    std::array<char, 32> text{};
    auto const written = std::to_chars(text.data(), text.data() + text.size(), number);
    return {text.data(), written.ptr};
}

Matrix multiply(Matrix const& a, Matrix const& b) noexcept {
    Matrix product{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            for (std::size_t k = 0; k < 3; ++k) {
                product[row * 3 + column] += a[row * 3 + k] * b[k * 3 + column];
            }
        }
    }
    return product;
}

Matrix transposed(Matrix const& m) noexcept {
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

// What a node's rigid frame leaves out of its frame in the file: the frame's linear part is
// R·K, R the product of the rotations of the node and of the nodes above it, K what their
// scales add; the identity, exactly, while no node on the way scales.
struct Distortion {
    Matrix k{1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool identity = true;

    // The distortion of the frame of a child whose own transform is `child`.
    Distortion of(NodeTransform const& child) const noexcept {
        if (identity && child.isUnscaled()) {
            return {};
        }
        Matrix const r = child.rotationMatrix();
        Matrix product = multiply(transposed(r), multiply(k, r));
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                product[row * 3 + column] *= child.scale[column];
            }
        }
        return Distortion{product, false};
    }

    // Where a child translated by `t` lies in the rigid frame of its parent, whose distortion
    // this is.
    Vector apply(Vector const& t) const noexcept {
        if (identity) {
            return t;
        }
        Vector p{};
        for (std::size_t row = 0; row < 3; ++row) {
            p[row] = k[row * 3] * t[0] + k[row * 3 + 1] * t[1] + k[row * 3 + 2] * t[2];
        }
        return p;
    }
};

// Where a value lies: the path of the value that holds it (which outlives it) and its member
// name or its index there. Its JSON pointer is made only when an error needs it.
struct Path {
    Path const* holder = nullptr;
    std::string_view name;
    std::size_t index = 0;
    bool isEntry = false;

    Path member(std::string_view memberName) const noexcept {
        return Path{this, memberName, 0, false};
    }
    Path entry(std::size_t i) const noexcept { return Path{this, {}, i, true}; }

    std::string pointer() const {
        if (holder == nullptr) {
            return {};
        }
        return holder->pointer() + '/' +
               (isEntry ? std::to_string(index) : JsonDocument::escapePointerToken(name));
    }
};

// Reads a glTF document into an asset: each value it needs, checked as it is read, then the
// hierarchy the nodes make together. Throws at the first fault.
class Reader {
public:
    Reader(JsonDocument const& document, LoadProgress const& progress) noexcept
        : document_(document)
        , progress_(progress) {}

    GltfAsset read() {
        Element const root = document_.root();
        if (root.type() != Type::OBJECT) {
            fail(top_, std::string("expected an object, found ") + JsonDocument::typeName(root));
        }
        root_ = root.get_object().value_unsafe();
        readAsset();
        readExtensions();
        meshes_ = countOf("meshes");
        cameras_ = countOf("cameras");
        asset_.skins = countOf("skins");
        asset_.animations = countOf("animations");
        readNodes();
        readScenes();
        linkHierarchy();
        return std::move(asset_);
    }

private:
    [[noreturn]] void fail(Path const& at, std::string message) const {
        throw document_.errorAt(at.pointer(), std::move(message));
    }

    // \name Values
    // @{
    static std::optional<Element> member(simdjson::dom::object object, std::string_view name) {
        auto const found = object.at_key(name);
        if (found.error() != simdjson::SUCCESS) {
            return std::nullopt;
        }
        return found.value_unsafe();
    }

    void expectType(Element value, bool matches, Path const& at, std::string_view expected) const {
        if (!matches) {
            fail(at,
                 "expected " + std::string(expected) + ", found " + JsonDocument::typeName(value));
        }
    }

    simdjson::dom::object objectAt(Element value, Path const& at) const {
        expectType(value, value.type() == Type::OBJECT, at, "an object");
        return value.get_object().value_unsafe();
    }

    // An array that, as glTF wants, is not empty.
    simdjson::dom::array arrayAt(Element value, Path const& at) const {
        expectType(value, value.type() == Type::ARRAY, at, "an array");
        simdjson::dom::array const array = value.get_array().value_unsafe();
        if (array.size() == 0) {
            fail(at, "an empty array, which glTF wants left out");
        }
        return array;
    }

    std::string_view stringAt(Element value, Path const& at) const {
        expectType(value, value.type() == Type::STRING, at, "a string");
        return value.get_string().value_unsafe();
    }

    std::string nameAt(Element value, Path const& at) {
        std::string_view const given = stringAt(value, at);
        std::string name = model_name::make(given);
        asset_.mendedNames += name != given ? 1 : 0;
        return name;
    }

    // An index into an array of `count` entries of `what`, written as an integer or as a
    // number of integral value.
    std::size_t indexAt(Element value, Path const& at, std::size_t count,
                        std::string_view what) const {
        expectType(value, JsonDocument::isNumber(value), at, "an index");
        double const number = numberOf(value);
        if (!(number >= 0) || number != std::floor(number)) {
            fail(at, "expected an index, found " + numberText(number));
        }
        if (number >= static_cast<double>(count)) {
            fail(at, "no " + std::string(what) + " " + numberText(number) + ": the file has " +
                         (count == 0 ? std::string("none") : std::to_string(count)));
        }
        return static_cast<std::size_t>(number);
    }

    // The `size` numbers of the array `value`, each within ±`limit`, which `limitText` writes.
    template <std::size_t size>
    std::array<double, size> numbersAt(Element value, Path const& at, double limit,
                                       std::string_view limitText) const {
        std::string_view const expected = size == 3   ? "an array of 3 numbers"
                                          : size == 4 ? "an array of 4 numbers"
                                                      : "an array of 16 numbers";
        expectType(value, value.type() == Type::ARRAY, at, expected);
        simdjson::dom::array const array = value.get_array().value_unsafe();
        expectType(value, array.size() == size, at, expected);
        std::array<double, size> numbers{};
        std::size_t i = 0;
        for (Element const entry : array) {
            expectType(entry, JsonDocument::isNumber(entry), at.entry(i), "a number");
            numbers[i] = numberOf(entry);
            if (!(std::abs(numbers[i]) <= limit)) {
                fail(at.entry(i), "the number lies outside [-" + std::string(limitText) + ", " +
                                      std::string(limitText) + "]");
            }
            ++i;
        }
        return numbers;
    }

    // The entries of a top-level array that nodes refer to, or that the notes count; 0 where
    // it is absent or no array.
    std::size_t countOf(std::string_view collection) const {
        auto const value = member(root_, collection);
        if (!value || value->type() != Type::ARRAY) {
            return 0;
        }
        return value->get_array().value_unsafe().size();
    }

    void tell(std::uint64_t done, std::uint64_t total) const {
        if (progress_) {
            progress_(LoadStage::validating, done, std::max(done, total));
        }
    }
    // @}

    // \name The asset and its extensions
    // @{
    void readAsset();
    std::optional<std::array<long, 2>> readVersion(simdjson::dom::object asset, Path const& at);
    void readExtensions();
    std::vector<std::string_view> readExtensionNames(std::string_view name);
    // @}

    // \name Nodes and scenes
    // @{
    void readNodes();
    void readNode(std::size_t index, Element value);
    void readChildren(std::size_t index, Element value, Path const& at);
    void readTransform(simdjson::dom::object node, Path const& at, GltfAsset::Node& read) const;
    void readRotation(Element value, Path const& at, GltfAsset::Node& read) const;
    void readReferences(simdjson::dom::object node, Path const& at) const;
    void readNodeExtensions(Element value, Path const& at);
    void readScenes();
    void readScene(Element value, Path const& at, std::vector<std::size_t>& listedBy);
    void linkHierarchy();
    void linkPath(std::vector<std::size_t> const& path);
    [[noreturn]] void failLoop(std::size_t start) const;
    // @}

    JsonDocument const& document_;
    LoadProgress const& progress_;
    Path const top_;
    Path const nodesPath_ = top_.member("nodes");
    simdjson::dom::object root_;
    std::unordered_set<std::string_view> used_;
    std::size_t meshes_ = 0;
    std::size_t cameras_ = 0;
    /// The distortions of the frames of the nodes that have children: the distortion of node
    /// i's frame is frames_[frameOf_[i]]; frameOf_[i] is `none` for an undistorted frame.
    std::vector<Distortion> frames_;
    std::vector<std::size_t> frameOf_;
    GltfAsset asset_;
};

void Reader::readAsset() {
    auto const asset = member(root_, "asset");
    if (!asset) {
        fail(top_, "missing member \"asset\", which every glTF asset has");
    }
    Path const at = top_.member("asset");
    simdjson::dom::object const object = objectAt(*asset, at);
    auto const version = readVersion(object, at.member("version"));
    if (!version) {
        fail(at, "missing member \"version\", which every glTF asset has");
    }
    asset_.version = std::to_string((*version)[0]) + "." + std::to_string((*version)[1]);
    if ((*version)[0] != 2) {
        fail(at.member("version"), "glTF " + asset_.version + "; this reader reads glTF 2");
    }
    if (auto const minimum = readVersion(object, at.member("minVersion"))) {
        asset_.minVersion = std::to_string((*minimum)[0]) + "." + std::to_string((*minimum)[1]);
        if (*minimum > *version) {
            fail(at.member("minVersion"), "the minimum version " + asset_.minVersion +
                                              " lies above the asset's version " + asset_.version);
        }
    }
    for (std::string_view const name : {"generator", "copyright"}) {
        if (auto const value = member(object, name)) {
            stringAt(*value, at.member(name));
        }
    }
}

// A version, as a major and a minor number: "2.0".
std::optional<std::array<long, 2>> Reader::readVersion(simdjson::dom::object asset,
                                                       Path const& at) {
    auto const value = member(asset, at.name);
    if (!value) {
        return std::nullopt;
    }
    std::string_view const text = stringAt(*value, at);
    auto const number = [](std::string_view part) -> std::optional<long> {
        long parsed = 0;
        auto const [end, error] = std::from_chars(part.data(), part.data() + part.size(), parsed);
        bool const digits = !part.empty() && part.size() <= 9 && part.front() != '-' &&
                            part.front() != '+' && error == std::errc() &&
                            end == part.data() + part.size();
        return digits ? std::optional<long>(parsed) : std::nullopt;
    };
    auto const dot = text.find('.');
    auto const major = number(text.substr(0, dot));
    auto const minor = dot == std::string_view::npos ? std::nullopt : number(text.substr(dot + 1));
    if (!major || !minor) {
        fail(at, "the version " + ModelError::quote(text) +
                     " is not a major and a minor number, as in \"2.0\"");
    }
    return std::array<long, 2>{*major, *minor};
}

std::vector<std::string_view> Reader::readExtensionNames(std::string_view name) {
    std::vector<std::string_view> names;
    auto const value = member(root_, name);
    if (!value) {
        return names;
    }
    Path const at = top_.member(name);
    std::unordered_set<std::string_view> seen;
    for (Element const entry : arrayAt(*value, at)) {
        std::string_view const extension = stringAt(entry, at.entry(names.size()));
        if (!seen.insert(extension).second) {
            fail(at.entry(names.size()), ModelError::quote(extension) + " is listed twice");
        }
        names.push_back(extension);
    }
    return names;
}

void Reader::readExtensions() {
    std::vector<std::string_view> const used = readExtensionNames("extensionsUsed");
    used_.insert(used.begin(), used.end());
    std::vector<std::string_view> const required = readExtensionNames("extensionsRequired");
    Path const at = top_.member("extensionsRequired");
    for (std::size_t i = 0; i < required.size(); ++i) {
        if (!used_.contains(required[i])) {
            fail(at.entry(i), "the asset requires " + ModelError::quote(required[i]) +
                                  ", which extensionsUsed does not list");
        }
        if (std::find(knownExtensions.begin(), knownExtensions.end(), required[i]) ==
            knownExtensions.end()) {
            fail(at.entry(i), "the asset requires extension " + ModelError::quote(required[i]) +
                                  ", which this reader does not know: it may change what the "
                                  "nodes mean");
        }
    }
}

void Reader::readNodes() {
    auto const value = member(root_, "nodes");
    if (!value) {
        tell(0, 0);
        return;
    }
    simdjson::dom::array const nodes = arrayAt(*value, nodesPath_);
    std::size_t const total = nodes.size();
    asset_.nodes.resize(total);
    tell(0, total);
    std::size_t index = 0;
    for (Element const node : nodes) {
        readNode(index++, node);
        if (index % loadProgressStep == 0) {
            tell(index, total);
        }
    }
    tell(total, total);
}

void Reader::readNode(std::size_t index, Element value) {
    Path const at = nodesPath_.entry(index);
    simdjson::dom::object const node = objectAt(value, at);
    GltfAsset::Node& read = asset_.nodes[index];
    if (auto const name = member(node, "name")) {
        read.name = nameAt(*name, at.member("name"));
    }
    if (auto const children = member(node, "children")) {
        readChildren(index, *children, at.member("children"));
    }
    readTransform(node, at, read);
    readReferences(node, at);
    if (auto const extensions = member(node, "extensions")) {
        readNodeExtensions(*extensions, at.member("extensions"));
    }
}

void Reader::readChildren(std::size_t index, Element value, Path const& at) {
    std::size_t i = 0;
    for (Element const entry : arrayAt(value, at)) {
        Path const childAt = at.entry(i++);
        std::size_t const child = indexAt(entry, childAt, asset_.nodes.size(), "node");
        if (child == index) {
            fail(childAt, "node " + std::to_string(index) + " is a child of itself");
        }
        GltfAsset::Node& node = asset_.nodes[child];
        if (node.parent == index) {
            fail(childAt, "node " + std::to_string(child) + " is listed twice");
        }
        if (node.parent != none) {
            fail(childAt, "node " + std::to_string(child) + " is a child of node " +
                              std::to_string(node.parent) + " already; a node has one parent");
        }
        node.parent = index;
    }
    asset_.nodes[index].hasChildren = true;
}

void Reader::readTransform(simdjson::dom::object node, Path const& at,
                           GltfAsset::Node& read) const {
    auto const matrix = member(node, "matrix");
    auto const translation = member(node, "translation");
    auto const rotation = member(node, "rotation");
    auto const scale = member(node, "scale");
    if (matrix) {
        Path const matrixAt = at.member("matrix");
        if (translation || rotation || scale) {
            fail(matrixAt, "a matrix beside translation, rotation or scale; a node has either");
        }
        auto const elements = numbersAt<16>(*matrix, matrixAt, maxCoordinate, "1e9");
        auto const decomposed = NodeTransform::fromMatrix(elements);
        if (!decomposed) {
            fail(matrixAt, std::string("the matrix is no translation, rotation and scale: ") +
                               NodeTransform::decompositionFault(elements));
        }
        read.transform = *decomposed;
        return;
    }
    if (translation) {
        read.transform.translation =
            numbersAt<3>(*translation, at.member("translation"), maxCoordinate, "1e9");
    }
    if (rotation) {
        readRotation(*rotation, at.member("rotation"), read);
    }
    if (scale) {
        read.transform.scale = numbersAt<3>(*scale, at.member("scale"), maxCoordinate, "1e9");
    }
}

void Reader::readRotation(Element value, Path const& at, GltfAsset::Node& read) const {
    auto& q = read.transform.rotation;
    q = numbersAt<4>(value, at, 1, "1");
    double const length = std::hypot(std::hypot(q[0], q[1]), std::hypot(q[2], q[3]));
    if (!(std::abs(length - 1) <= NodeTransform::unitTolerance)) {
        fail(at, "the rotation is no unit quaternion: its length lies " +
                     std::string(length > 1 ? "above" : "below") + " 1 by more than " +
                     numberText(NodeTransform::unitTolerance));
    }
    for (double& c : q) {
        c /= length;
    }
}

void Reader::readReferences(simdjson::dom::object node, Path const& at) const {
    auto const mesh = member(node, "mesh");
    if (mesh) {
        indexAt(*mesh, at.member("mesh"), meshes_, "mesh");
    }
    if (auto const camera = member(node, "camera")) {
        indexAt(*camera, at.member("camera"), cameras_, "camera");
    }
    if (auto const skin = member(node, "skin")) {
        if (!mesh) {
            fail(at.member("skin"), "a skin without a mesh, which it would deform");
        }
        indexAt(*skin, at.member("skin"), asset_.skins, "skin");
    }
    if (auto const weights = member(node, "weights")) {
        Path const weightsAt = at.member("weights");
        if (!mesh) {
            fail(weightsAt, "morph weights without a mesh, which they would weigh");
        }
        std::size_t i = 0;
        for (Element const weight : arrayAt(*weights, weightsAt)) {
            expectType(weight, JsonDocument::isNumber(weight), weightsAt.entry(i++), "a number");
        }
    }
}

void Reader::readNodeExtensions(Element value, Path const& at) {
    for (auto const field : objectAt(value, at)) {
        Path const extensionAt = at.member(field.key);
        if (!used_.contains(field.key)) {
            fail(extensionAt, "extension " + ModelError::quote(field.key) +
                                  ", which extensionsUsed does not list");
        }
        objectAt(field.value, extensionAt);
        ++asset_.nodeExtensions[std::string(field.key)];
    }
}

void Reader::readScenes() {
    if (auto const value = member(root_, "scenes")) {
        Path const at = top_.member("scenes");
        // The last scene that listed each node.
        std::vector<std::size_t> listedBy(asset_.nodes.size(), none);
        for (Element const scene : arrayAt(*value, at)) {
            readScene(scene, at.entry(asset_.scenes.size()), listedBy);
        }
    }
    if (auto const scene = member(root_, "scene")) {
        asset_.defaultScene = indexAt(*scene, top_.member("scene"), asset_.scenes.size(), "scene");
    }
}

void Reader::readScene(Element value, Path const& at, std::vector<std::size_t>& listedBy) {
    simdjson::dom::object const object = objectAt(value, at);
    GltfAsset::Scene scene;
    if (auto const name = member(object, "name")) {
        scene.name = nameAt(*name, at.member("name"));
    }
    std::size_t const index = asset_.scenes.size();
    if (auto const roots = member(object, "nodes")) {
        Path const rootsAt = at.member("nodes");
        for (Element const root : arrayAt(*roots, rootsAt)) {
            Path const rootAt = rootsAt.entry(scene.roots.size());
            std::size_t const node = indexAt(root, rootAt, asset_.nodes.size(), "node");
            if (listedBy[node] == index) {
                fail(rootAt, "node " + std::to_string(node) + " is listed twice");
            }
            listedBy[node] = index;
            if (std::size_t const parent = asset_.nodes[node].parent; parent != none) {
                fail(rootAt, "node " + std::to_string(node) +
                                 " is no root: it is a child of node " + std::to_string(parent));
            }
            scene.roots.push_back(node);
        }
    }
    asset_.scenes.push_back(std::move(scene));
}

// Finds each node's root, walking up from each node in turn to a node whose root is known and
// back down, which gives each node its position after its parent's frame: every node is walked
// once. A walk that comes back to a node of its own path has found a loop.
void Reader::linkHierarchy() {
    auto& nodes = asset_.nodes;
    frameOf_.assign(nodes.size(), none);
    std::vector<bool> onPath(nodes.size(), false);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < nodes.size(); ++start) {
        path.clear();
        for (std::size_t node = start; node != none && nodes[node].root == none;
             node = nodes[node].parent) {
            if (onPath[node]) {
                failLoop(node);
            }
            onPath[node] = true;
            path.push_back(node);
        }
        linkPath(path);
    }
}

// Gives the nodes of `path`, each the child of the next, their roots, their positions in their
// parents' rigid frames and the distortions of their own frames, from the last of them down.
void Reader::linkPath(std::vector<std::size_t> const& path) {
    static Distortion const undistorted;
    for (auto index = path.rbegin(); index != path.rend(); ++index) {
        GltfAsset::Node& node = asset_.nodes[*index];
        std::size_t const parent = node.parent;
        node.root = parent == none ? *index : asset_.nodes[parent].root;
        Distortion const& above =
            parent == none || frameOf_[parent] == none ? undistorted : frames_[frameOf_[parent]];
        node.position = above.apply(node.transform.translation);
        if (!std::all_of(node.position.begin(), node.position.end(),
                         [](double c) { return std::abs(c) <= maxCoordinate; })) {
            fail(nodesPath_.entry(*index), "the node lies beyond 1e9 from its parent's origin "
                                           "once the scales of the nodes above it apply");
        }
        if (!node.hasChildren) {
            continue;
        }
        if (Distortion const own = above.of(node.transform); !own.identity) {
            frameOf_[*index] = frames_.size();
            frames_.push_back(own);
        }
    }
}

// Fails on the loop through `start`, reported at the children entry of its node of least index
// that leads on along the loop.
void Reader::failLoop(std::size_t start) const {
    std::vector<std::size_t> loop{start};
    for (std::size_t node = asset_.nodes[start].parent; node != start;
         node = asset_.nodes[node].parent) {
        loop.push_back(node);
    }
    // Parents first: each node of the loop is the parent of the next.
    std::reverse(loop.begin(), loop.end());
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    // No node is its own child: a loop has two nodes at least.
    std::size_t const first = loop.front();
    std::size_t const next = loop[1];
    constexpr std::size_t shown = 8;
    std::string text = "node loop, each node a child of the one before: ";
    for (std::size_t i = 0; i < loop.size() && i < shown; ++i) {
        text += std::to_string(loop[i]) + " -> ";
    }
    if (loop.size() > shown) {
        text += "... (" + std::to_string(loop.size()) + " nodes) -> ";
    }
    text += std::to_string(first);
    Path const node = nodesPath_.entry(first);
    Path const children = node.member("children");
    simdjson::dom::array const entries =
        document_.root().at_pointer(children.pointer()).get_array().value_unsafe();
    std::size_t i = 0;
    for (Element const entry : entries) {
        if (numberOf(entry) == static_cast<double>(next)) {
            break;
        }
        ++i;
    }
    fail(children.entry(i), std::move(text));
}

} // namespace

GltfAsset GltfAsset::read(JsonDocument const& document, LoadProgress const& progress) {
    return Reader(document, progress).read();
}

} // namespace kawm::demo
