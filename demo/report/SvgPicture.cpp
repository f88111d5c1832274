#include "SvgPicture.h"

#include "ModelDescription.h"
#include "PictureText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kawm::demo {

namespace {

using Object = Scene::Object;
using Kind = Scene::Kind;

// \name Page layout, in pixels
// @{
constexpr double pad = 24;          // inside a view's frame, around the objects
constexpr double viewsWidth = 1300; // the most that the two views take
constexpr double viewsHeight = 860;
constexpr double gap = 56; // between the views
constexpr double left = 56;
constexpr double top = 64;
constexpr double legendWidth = 250;
constexpr double axisLength = 16;
constexpr double gridSpacing = 64;     // the least distance between grid lines
constexpr double leastViewWidth = 260; // room for the view's title
constexpr double characterWidth = 6.2; // of the 11-pixel font, about
// @}

struct Point {
    double x;
    double y;
};

using Position = std::array<double, 3>;

Position positionOf(Object const& obj) {
    return {obj.location[0][3], obj.location[1][3], obj.location[2][3]};
}

// The farthest from the origin that a drawn position lies; beyond it no plant lies, and the
// extent of two positions could overflow.
constexpr double reach = 1e12;

bool drawable(Position const& p) {
    return std::all_of(p.begin(), p.end(), [](double v) { return std::abs(v) <= reach; });
}

// Whether the picture draws the object: it has a finite location within reach.
bool drawn(Object const& obj) {
    return obj.placed && drawable(positionOf(obj));
}

// The box that the placed objects' positions span, and a moved object's former one, each side
// at least a little long.
struct Bounds {
    Position low{0, 0, 0};
    Position high{0, 0, 0};
    std::size_t placed = 0;

    explicit Bounds(Scene const& scene) {
        for (Object const& obj : scene.objects) {
            if (drawn(obj)) {
                add(positionOf(obj));
            }
        }
        if (scene.moved && drawable(scene.moved->from)) {
            add(scene.moved->from);
        }
        double const largest = std::max({size(0), size(1), size(2)});
        double const least = largest > 0 ? largest * 1e-3 : 1;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            double const grow = std::max(0.0, least - size(axis)) / 2;
            low[axis] -= grow;
            high[axis] += grow;
        }
    }

    double size(std::size_t axis) const { return high[axis] - low[axis]; }

    void add(Position const& p) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            low[axis] = placed == 0 ? p[axis] : std::min(low[axis], p[axis]);
            high[axis] = placed == 0 ? p[axis] : std::max(high[axis], p[axis]);
        }
        ++placed;
    }
};

// One view: world x across, world axis `vertical` (y for the plan, z for the elevation) up,
// drawn in the frame whose top left corner is (x, y).
struct View {
    char const* title;
    char const* verticalName;
    std::size_t vertical;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double inset = 0; // left of the objects' span in a frame wider than that span
    double scale = 1;
    Bounds const* bounds = nullptr;

    Point at(Position const& p) const {
        return {x + inset + pad + (p[0] - bounds->low[0]) * scale,
                y + pad + (bounds->high[vertical] - p[vertical]) * scale};
    }
    Point at(Object const& obj) const { return at(positionOf(obj)); }

    // Where the object's local axis `axis` points in this view, `axisLength` long when it lies
    // in the view's plane.
    Point axis(Object const& obj, std::size_t axis) const {
        double const across = obj.location[0][axis];
        double const up = obj.location[vertical][axis];
        double const length =
            std::sqrt(across * across + up * up + std::pow(obj.location[3 - vertical][axis], 2));
        double const unit = length > 0 ? axisLength / length : 0;
        return {across * unit, -up * unit};
    }

    // The world coordinates of the frame's sides.
    double worldLeft() const { return bounds->low[0] - (inset + pad) / scale; }
    double worldRight() const { return worldLeft() + width / scale; }
    double worldBottom() const { return bounds->high[vertical] - (height - pad) / scale; }
    double worldTop() const { return bounds->high[vertical] + pad / scale; }
};

// Places the plan and the elevation side by side, or the elevation under the plan when that
// draws them larger, at the one scale that fits both into the space for the views.
struct Layout {
    Bounds bounds;
    View plan{"Plan (x–y), looking down", "y", 1};
    View elevation{"Elevation (x–z), looking along +y", "z", 2};
    double width = 0;
    double height = 0;

    // The views point at the bounds: a layout stays where it is made.
    Layout(Layout const&) = delete;
    Layout& operator=(Layout const&) = delete;

    explicit Layout(Scene const& scene)
        : bounds(scene) {
        double const dx = bounds.size(0);
        double const dy = bounds.size(1);
        double const dz = bounds.size(2);
        double const sideBySide = std::min((viewsWidth - 4 * pad - gap) / (2 * dx),
                                           (viewsHeight - 2 * pad) / std::max(dy, dz));
        double const stacked =
            std::min((viewsWidth - 2 * pad) / dx, (viewsHeight - 4 * pad - gap) / (dy + dz));
        double const scale = std::max(sideBySide, stacked);
        for (View* view : {&plan, &elevation}) {
            view->bounds = &bounds;
            view->scale = scale;
            view->width = std::max(dx * scale + 2 * pad, leastViewWidth);
            view->inset = (view->width - (dx * scale + 2 * pad)) / 2;
            view->height = bounds.size(view->vertical) * scale + 2 * pad;
            view->x = left;
            view->y = top;
        }
        if (sideBySide >= stacked) {
            elevation.x = plan.x + plan.width + gap;
            width = elevation.x + elevation.width;
            height = top + std::max(plan.height, elevation.height);
        } else {
            elevation.y = plan.y + plan.height + gap;
            width = left + plan.width;
            height = elevation.y + elevation.height;
        }
    }
};

// A 1, 2 or 5 times a power of ten, at least `least`.
double niceAtLeast(double least) {
    double const power = std::pow(10.0, std::floor(std::log10(least)));
    for (double const step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= least) {
            return step * power;
        }
    }
    return 10 * power;
}

// Which parts of the page are taken, in cells of a few pixels: a label is drawn only where all
// the cells it covers are free. Each test and mark costs the cells of one box, so placing every
// label costs time linear in the number of objects.
class Occupancy {
public:
    Occupancy(double width, double height)
        : columns_(static_cast<std::size_t>(width / cell) + 1)
        , rows_(static_cast<std::size_t>(height / cell) + 1)
        , taken_(columns_ * rows_, false) {}

    // Takes the box when it lies on the page and is free; answers whether it did.
    bool take(double x0, double y0, double x1, double y1) {
        if (x0 < 0 || y0 < 0 || x1 >= static_cast<double>(columns_) * cell ||
            y1 >= static_cast<double>(rows_) * cell) {
            return false;
        }
        auto const [c0, r0, c1, r1] = cells(x0, y0, x1, y1);
        for (std::size_t r = r0; r <= r1; ++r) {
            for (std::size_t c = c0; c <= c1; ++c) {
                if (taken_[r * columns_ + c]) {
                    return false;
                }
            }
        }
        mark(x0, y0, x1, y1);
        return true;
    }

    // Takes the box whether it is free or not, as far as it lies on the page.
    void mark(double x0, double y0, double x1, double y1) {
        double const right = static_cast<double>(columns_) * cell - 1;
        double const bottom = static_cast<double>(rows_) * cell - 1;
        auto const [c0, r0, c1, r1] =
            cells(std::clamp(x0, 0.0, right), std::clamp(y0, 0.0, bottom),
                  std::clamp(x1, 0.0, right), std::clamp(y1, 0.0, bottom));
        for (std::size_t r = r0; r <= r1; ++r) {
            std::fill_n(taken_.begin() + static_cast<std::ptrdiff_t>(r * columns_ + c0),
                        c1 - c0 + 1, true);
        }
    }

private:
    static constexpr double cell = 4;

    static std::array<std::size_t, 4> cells(double x0, double y0, double x1, double y1) {
        auto const index = [](double v) { return static_cast<std::size_t>(v / cell); };
        return {index(x0), index(y0), index(x1), index(y1)};
    }

    std::size_t columns_;
    std::size_t rows_;
    std::vector<bool> taken_;
};

// \name Pieces of the document
// @{
std::string const styleSheet = R"(<style type="text/css"><![CDATA[
text{font-family:sans-serif;font-size:11px;fill:#222}
.heading{font-size:16px;font-weight:bold}
.sub{font-size:12px;fill:#555}
.viewtitle{font-size:12px;font-weight:bold;fill:#333}
.frame{fill:#fbfbf8;stroke:#9a9a9a}
.grid{stroke:#e3e3de;stroke-width:1}
.tick{font-size:9px;fill:#888}
.axisname{font-size:12px;font-style:italic;fill:#444}
.note{fill:#555}
.area{fill:#2f7d32;fill-opacity:.07;stroke:#2f7d32;stroke-opacity:.45}
.att{fill:none;stroke-width:1.3}
.fixed{stroke:#333}
.hinged{stroke:#b5651d;stroke-dasharray:6 3}
.sliding{stroke:#1f77b4;stroke-dasharray:8 2 2 2}
.resting{stroke:#777;stroke-dasharray:2 2}
.untyped{stroke:#bbb}
.ax,.ay,.az{fill:none;stroke-width:1.6}
.ax{stroke:#d62728}
.ay{stroke:#2ca02c}
.az{stroke:#1f5fd6}
.k0{fill:#4a6fa5;stroke:#fff;stroke-width:.8}
.k1{fill:#fff;stroke:#8c6d31;stroke-width:1.6}
.k2{fill:#cfe8cf;stroke:#2f7d32;stroke-width:1.6}
.k3{fill:none;stroke:#7b4fa0;stroke-width:1.6;stroke-dasharray:2.5 1.5}
.k4{fill:#f0a040;stroke:#9a5200;stroke-width:1}
.k5{fill:#ffd9a8;stroke:#9a5200;stroke-width:1.6}
.ring{fill:none;stroke:#9a5200;stroke-width:1}
.dim{opacity:.22}
.halo{fill:#ffe14d;fill-opacity:.75;stroke:#d9a400}
.focus{fill:none;stroke:#d62728;stroke-width:2}
.hl{stroke-width:2.6}
.bold{font-weight:bold}
.ghost{fill:none;stroke:#777;stroke-width:1.3;stroke-dasharray:2 2}
.moved{fill:none;stroke:#777;stroke-width:1.2;stroke-dasharray:5 3}
.dots{fill:none;stroke-linecap:round;stroke-width:3}
.d0{stroke:#4a6fa5}
.d1{stroke:#b59a2a}
.d2{stroke:#2f9e44}
.d3{stroke:#8e5cc2}
.d4{stroke:#f08c00}
.d5{stroke:#a0522d}
.key{stroke-width:7}
.dhl{stroke:#d62728;stroke-width:6}
.dhalo{stroke:#d62728;stroke-opacity:.3;stroke-width:16}
]]></style>
<defs><marker id="arrow" viewBox="0 0 8 8" refX="8" refY="4" markerUnits="userSpaceOnUse" markerWidth="8" markerHeight="8" orient="auto"><path d="M0 0L8 4L0 8z" fill="#555"/></marker></defs>
)";

std::size_t kindIndex(Kind kind) {
    return static_cast<std::size_t>(kind);
}

// The glyph of a kind, centred on the origin.
std::string glyph(Kind kind) {
    std::string const cls = "class=\"k" + std::to_string(kindIndex(kind)) + "\"";
    switch (kind) {
    case Kind::part:
        return "<circle " + cls + " r=\"4.5\"/>";
    case Kind::collection:
        return "<rect " + cls + " x=\"-4.5\" y=\"-4.5\" width=\"9\" height=\"9\"/>";
    case Kind::scope:
        return "<rect " + cls + " x=\"-5.5\" y=\"-5.5\" width=\"11\" height=\"11\" rx=\"2\"/>";
    case Kind::logicalCollection:
        return "<circle " + cls + " r=\"5.5\"/>";
    case Kind::componentPart:
        return "<path " + cls + " d=\"M0-5.5L5.2 4H-5.2z\"/>";
    case Kind::component:
        return "<path " + cls + " d=\"M-6 0L-3-5.2H3L6 0L3 5.2H-3z\"/>";
    }
    return {};
}

// The class of an attachment line: its type's name, "untyped" when the parent lists the child
// under none of the four types.
char const* attachmentClass(AttachmentType type) {
    char const* const name = ModelDescription::attachmentTypeName(type);
    return std::string_view(name) == "none" ? "untyped" : name;
}

std::string text(Point at, std::string const& cls, std::string const& content,
                 char const* anchor = nullptr) {
    std::string out =
        "<text x=\"" + picture_text::pixels(at.x) + "\" y=\"" + picture_text::pixels(at.y) + '"';
    if (!cls.empty()) {
        out += " class=\"" + cls + '"';
    }
    if (anchor != nullptr) {
        out += std::string(" text-anchor=\"") + anchor + '"';
    }
    return out + '>' + picture_text::xml(content) + "</text>\n";
}

std::string line(Point a, Point b, std::string const& cls) {
    return "<path class=\"" + cls + "\" d=\"M" + picture_text::pixels(a.x) + ' ' +
           picture_text::pixels(a.y) + 'L' + picture_text::pixels(b.x) + ' ' +
           picture_text::pixels(b.y) + "\"/>\n";
}
// @}

// Draws one view; `marks` are the highlighted objects, empty without a focus.
class ViewDrawing {
public:
    ViewDrawing(Scene const& scene, View const& view, std::vector<bool> const& marks,
                Occupancy& occupancy)
        : scene_(scene)
        , view_(view)
        , marks_(marks)
        , occupancy_(occupancy) {}

    std::string frame() const;
    std::string scopeAreas() const;
    std::string attachments() const;
    std::string objects() const;
    std::string labels() const;
    std::string dots() const;
    std::string move() const;

private:
    bool marked(std::size_t i) const { return !marks_.empty() && marks_[i]; }
    bool dimmed(std::size_t i) const { return !marks_.empty() && !marks_[i]; }
    std::string object(std::size_t i) const;
    std::string grid() const;
    std::vector<std::size_t> labelOrder() const;

    Scene const& scene_;
    View const& view_;
    std::vector<bool> const& marks_;
    Occupancy& occupancy_;
};

std::string ViewDrawing::frame() const {
    View const& v = view_;
    std::string out = text({v.x, v.y - 8}, "viewtitle", v.title);
    out += "<rect class=\"frame\" x=\"" + picture_text::pixels(v.x) + "\" y=\"" +
           picture_text::pixels(v.y) + "\" width=\"" + picture_text::pixels(v.width) +
           "\" height=\"" + picture_text::pixels(v.height) + "\"/>\n";
    out += grid();
    out += text({v.x + v.width + 6, v.y + v.height + 4}, "axisname", "x →");
    out += text({v.x - 6, v.y - 8}, "axisname", std::string(v.verticalName) + " ↑", "end");
    occupancy_.mark(v.x - left, v.y - 24, v.x + v.width, v.y - 1);
    return out;
}

// The round values, `step` apart, from `low` to `high`; none where the values are too far out
// for a double to tell them apart.
std::vector<double> gridValues(double low, double high, double step) {
    double const first = std::ceil(low / step);
    double const last = std::floor(high / step);
    std::vector<double> values;
    if (std::abs(first) > 1e12 || std::abs(last) > 1e12) {
        return values;
    }
    for (double k = first; k <= last && values.size() < 100; ++k) {
        values.push_back(k * step);
    }
    return values;
}

// Grid lines at a round spacing, with their coordinates under and left of the frame.
std::string ViewDrawing::grid() const {
    View const& v = view_;
    double const step = niceAtLeast(gridSpacing / v.scale);
    std::string out;
    for (double const value : gridValues(v.worldLeft(), v.worldRight(), step)) {
        double const px = v.x + (value - v.worldLeft()) * v.scale;
        out += line({px, v.y}, {px, v.y + v.height}, "grid");
        out += text({px, v.y + v.height + 12}, "tick", picture_text::coordinate(value), "middle");
    }
    for (double const value : gridValues(v.worldBottom(), v.worldTop(), step)) {
        double const py = v.y + (v.worldTop() - value) * v.scale;
        out += line({v.x, py}, {v.x + v.width, py}, "grid");
        out += text({v.x - 4, py + 3}, "tick", picture_text::coordinate(value), "end");
    }
    return out;
}

// The entities of each scope, with the scope itself, in a rounded rectangle; the larger ones
// first, so that no rectangle hides one inside it.
std::string ViewDrawing::scopeAreas() const {
    struct Area {
        double x0, y0, x1, y1;
        std::size_t scope;
    };
    std::vector<Area> areas;
    for (std::size_t i = 0; i < scene_.objects.size(); ++i) {
        Object const& scope = scene_.objects[i];
        if (!drawn(scope) || scope.entities.empty()) {
            continue;
        }
        Point const p = view_.at(scope);
        Area area{p.x, p.y, p.x, p.y, i};
        for (std::int32_t const e : scope.entities) {
            Object const& entity = scene_.objects[static_cast<std::size_t>(e)];
            if (drawn(entity)) {
                Point const q = view_.at(entity);
                area = {std::min(area.x0, q.x), std::min(area.y0, q.y), std::max(area.x1, q.x),
                        std::max(area.y1, q.y), i};
            }
        }
        areas.push_back(area);
    }
    auto const size = [](Area const& a) { return (a.x1 - a.x0) + (a.y1 - a.y0); };
    std::stable_sort(areas.begin(), areas.end(),
                     [&size](Area const& a, Area const& b) { return size(a) > size(b); });
    std::string out;
    for (Area const& a : areas) {
        out += "<rect class=\"area" + std::string(dimmed(a.scope) ? " dim" : "") + "\" x=\"" +
               picture_text::pixels(a.x0 - 11) + "\" y=\"" + picture_text::pixels(a.y0 - 11) +
               "\" width=\"" + picture_text::pixels(a.x1 - a.x0 + 22) + "\" height=\"" +
               picture_text::pixels(a.y1 - a.y0 + 22) + "\" rx=\"7\"><title>" +
               picture_text::xml("entities of " + scene_.objects[a.scope].key) +
               "</title></rect>\n";
    }
    return out;
}

// A line from each attached object to its parent, ending at the parent's glyph.
std::string ViewDrawing::attachments() const {
    std::string out = "<g marker-end=\"url(#arrow)\">\n";
    for (std::size_t i = 0; i < scene_.objects.size(); ++i) {
        Object const& child = scene_.objects[i];
        if (!drawn(child) || child.attachmentParent == Scene::none) {
            continue;
        }
        auto const p = static_cast<std::size_t>(child.attachmentParent);
        Object const& parent = scene_.objects[p];
        if (!drawn(parent)) {
            continue;
        }
        Point const a = view_.at(child);
        Point const b = view_.at(parent);
        double const length = std::hypot(b.x - a.x, b.y - a.y);
        if (length < 12) {
            continue; // the two glyphs meet: no room for a line
        }
        double const end = (length - 7) / length;
        std::string cls = std::string("att ") + attachmentClass(child.attachment);
        cls += marked(i) && marked(p) ? " hl" : dimmed(i) || dimmed(p) ? " dim" : "";
        out += line(a, {a.x + (b.x - a.x) * end, a.y + (b.y - a.y) * end}, cls);
    }
    return out + "</g>\n";
}

std::string ViewDrawing::object(std::size_t i) const {
    Object const& obj = scene_.objects[i];
    Point const p = view_.at(obj);
    occupancy_.mark(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    std::string out = std::string("<g class=\"o") + (dimmed(i) ? " dim" : "") +
                      "\" transform=\"translate(" + picture_text::pixels(p.x) + ' ' +
                      picture_text::pixels(p.y) + ")\"><title>" +
                      picture_text::xml(picture_text::describe(obj)) + "</title>";
    if (marked(i)) {
        out += "<circle class=\"halo\" r=\"10\"/>";
    }
    static constexpr std::array<char const*, 3> axisClasses{"ax", "ay", "az"};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        Point const a = view_.axis(obj, axis);
        if (std::hypot(a.x, a.y) >= 1) {
            occupancy_.mark(p.x + std::min(a.x, 0.0), p.y + std::min(a.y, 0.0),
                            p.x + std::max(a.x, 0.0), p.y + std::max(a.y, 0.0));
            out += std::string("<path class=\"") + axisClasses[axis] + "\" d=\"M0 0L" +
                   picture_text::pixels(a.x) + ' ' + picture_text::pixels(a.y) + "\"/>";
        }
    }
    out += glyph(obj.kind);
    if (obj.subComponent) {
        out += "<circle class=\"ring\" r=\"8.5\"/>";
    }
    if (static_cast<std::int32_t>(i) == scene_.focus) {
        out += "<circle class=\"focus\" r=\"13\"/>";
    }
    return out + "</g>\n";
}

// Where a moved object lay before, and a line from there to where it lies now.
std::string ViewDrawing::move() const {
    if (!scene_.moved || scene_.moved->object == Scene::none) {
        return {};
    }
    Object const& obj = scene_.objects[static_cast<std::size_t>(scene_.moved->object)];
    Position const& from = scene_.moved->from;
    if (!drawn(obj) || !drawable(from)) {
        return {};
    }
    Point const a = view_.at(from);
    Point const b = view_.at(obj);
    occupancy_.mark(a.x - 6, a.y - 6, a.x + 6, a.y + 6);
    std::string out = "<g class=\"ghost\" transform=\"translate(" + picture_text::pixels(a.x) +
                      ' ' + picture_text::pixels(a.y) + ")\"><title>" +
                      picture_text::xml(obj.key + " before its re-creation, at (" +
                                        picture_text::coordinate(from[0]) + ", " +
                                        picture_text::coordinate(from[1]) + ", " +
                                        picture_text::coordinate(from[2]) + ")") +
                      "</title><circle r=\"6\"/></g>\n";
    double const length = std::hypot(b.x - a.x, b.y - a.y);
    if (length >= 14) {
        double const start = 7 / length;
        double const end = (length - 8) / length;
        out += "<g marker-end=\"url(#arrow)\">" +
               line({a.x + (b.x - a.x) * start, a.y + (b.y - a.y) * start},
                    {a.x + (b.x - a.x) * end, a.y + (b.y - a.y) * end}, "moved") +
               "</g>\n";
    }
    return out;
}

// The objects, the highlighted ones last so that they lie on top.
std::string ViewDrawing::objects() const {
    std::string out;
    for (bool const onTop : {false, true}) {
        for (std::size_t i = 0; i < scene_.objects.size(); ++i) {
            if (drawn(scene_.objects[i]) && marked(i) == onTop) {
                out += object(i);
            }
        }
    }
    return out;
}

// The objects in order of importance for their labels: the focus, the other highlighted
// objects, then the scopes and components, the collections, and the parts; in the scene's order
// within each rank.
std::vector<std::size_t> ViewDrawing::labelOrder() const {
    static constexpr std::array<std::size_t, 6> byKind{4, 2, 1, 3, 3, 1};
    std::array<std::vector<std::size_t>, 7> ranks;
    for (std::size_t i = 0; i < scene_.objects.size(); ++i) {
        std::size_t const focus = scene_.focus == static_cast<std::int32_t>(i) ? 2 : 0;
        std::size_t const marks = marked(i) ? 1 : 0;
        ranks[2 + byKind[kindIndex(scene_.objects[i].kind)] - focus - marks].push_back(i);
    }
    std::vector<std::size_t> order;
    order.reserve(scene_.objects.size());
    for (std::vector<std::size_t> const& rank : ranks) {
        order.insert(order.end(), rank.begin(), rank.end());
    }
    return order;
}

// Each label at the first of four corners of its glyph where it overlaps nothing drawn or
// labelled before it, or not at all.
std::string ViewDrawing::labels() const {
    std::string out;
    for (std::size_t const i : labelOrder()) {
        Object const& obj = scene_.objects[i];
        if (!drawn(obj)) {
            continue;
        }
        std::string const label = Scene::leaf(obj.key);
        double const width = characterWidth * static_cast<double>(picture_text::characters(label));
        Point const p = view_.at(obj);
        for (auto const [dx, dy] :
             std::array<Point, 4>{{{9, -6}, {9, 14}, {-9 - width, -6}, {-9 - width, 14}}}) {
            Point const at{p.x + dx, p.y + dy};
            bool const inFrame = at.x >= view_.x && at.x + width <= view_.x + view_.width &&
                                 at.y - 10 >= view_.y && at.y + 2 <= view_.y + view_.height;
            if (inFrame && occupancy_.take(at.x, at.y - 10, at.x + width, at.y + 2)) {
                std::string cls = marked(i) ? "bold" : dimmed(i) ? "dim" : "";
                out += text(at, cls, label);
                break;
            }
        }
    }
    return out;
}

// Every placed object as a dot of its kind's colour, one path per kind; the highlighted ones
// again on top.
std::string ViewDrawing::dots() const {
    std::array<std::string, 6> byKind;
    std::string highlighted;
    for (std::size_t i = 0; i < scene_.objects.size(); ++i) {
        Object const& obj = scene_.objects[i];
        if (!drawn(obj)) {
            continue;
        }
        Point const p = view_.at(obj);
        std::string const dot =
            'M' + picture_text::pixels(p.x) + ' ' + picture_text::pixels(p.y) + "h0";
        byKind[kindIndex(obj.kind)] += dot;
        if (marked(i)) {
            highlighted += dot;
        }
    }
    std::string out;
    for (std::size_t kind = 0; kind < byKind.size(); ++kind) {
        if (!byKind[kind].empty()) {
            out += "<path class=\"dots d" + std::to_string(kind) + (marks_.empty() ? "" : " dim") +
                   "\" d=\"" + byKind[kind] + "\"/>\n";
        }
    }
    if (!highlighted.empty()) {
        out += "<path class=\"dots dhalo\" d=\"" + highlighted + "\"/>\n";
        out += "<path class=\"dots dhl\" d=\"" + highlighted + "\"/>\n";
    }
    return out;
}

std::string legendRow(Point at, std::string const& sample, std::string const& what) {
    return "<g transform=\"translate(" + picture_text::pixels(at.x + 9) + ' ' +
           picture_text::pixels(at.y - 4) + ")\">" + sample + "</g>\n" +
           text({at.x + 26, at.y}, "", what);
}

// What the glyphs, lines and colours mean; answers the legend and the height it takes.
std::pair<std::string, double> legend(Point at, Scene const& scene, bool detailed) {
    std::string out = text(at, "bold", detailed ? "Objects, by kind" : "Objects, as dots");
    at.y += 20;
    for (std::size_t k = 0; k < 6; ++k) {
        auto const kind = static_cast<Kind>(k);
        std::string const sample =
            detailed ? glyph(kind)
                     : "<path class=\"dots key d" + std::to_string(k) + "\" d=\"M0 0h0\"/>";
        out += legendRow(at, sample, Scene::kindName(kind));
        at.y += 19;
    }
    if (detailed) {
        out += legendRow(at, glyph(Kind::component) + "<circle class=\"ring\" r=\"8.5\"/>",
                         "sub-component (in a component)");
        at.y += 26;
        out += text(at, "bold", "Local axes");
        at.y += 18;
        static constexpr std::array<char const*, 3> names{"x", "y", "z"};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            double const x = at.x + 56 * static_cast<double>(axis);
            out += line({x, at.y - 4}, {x + axisLength, at.y - 4}, std::string("a") + names[axis]);
            out += text({x + axisLength + 5, at.y}, "", names[axis]);
        }
        at.y += 26;
        out += text(at, "bold", "Attachment, child to parent");
        at.y += 18;
        for (AttachmentType const type : {AttachmentType::fixed, AttachmentType::hinged,
                                          AttachmentType::sliding, AttachmentType::resting}) {
            out += "<g marker-end=\"url(#arrow)\">" +
                   line({at.x, at.y - 4}, {at.x + 40, at.y - 4},
                        std::string("att ") + attachmentClass(type)) +
                   "</g>\n";
            out += text({at.x + 50, at.y}, "", attachmentClass(type));
            at.y += 18;
        }
        at.y += 8;
        out += "<rect class=\"area\" x=\"" + picture_text::pixels(at.x) + "\" y=\"" +
               picture_text::pixels(at.y - 13) + "\" width=\"40\" height=\"18\" rx=\"7\"/>\n";
        out += text({at.x + 50, at.y}, "", "a scope and its entities");
        at.y += 26;
    }
    if (scene.moved) {
        out += legendRow(at, "<circle class=\"ghost\" r=\"6\"/>", "before its re-creation");
        at.y += 19;
    }
    if (scene.focus != Scene::none) {
        out += legendRow(at,
                         detailed ? "<circle class=\"halo\" r=\"10\"/>"
                                  : "<path class=\"dots dhl\" d=\"M0 0h0\"/>",
                         "highlighted");
        at.y += 19;
    }
    return {out, at.y};
}

// A scale bar's length in the world: a round number, at least 100 pixels long.
double scaleBarLength(double scale) {
    return niceAtLeast(100 / scale);
}

// What the picture shows and leaves out, a line each.
std::vector<std::string> notes(Scene const& scene, bool detailed) {
    std::vector<std::string> lines{"Absolute placements in standard form, as the module "
                                   "answers them; one model unit is drawn as a metre."};
    if (scene.moved && scene.moved->object != Scene::none &&
        drawn(scene.objects[static_cast<std::size_t>(scene.moved->object)])) {
        lines.push_back(scene.objects[static_cast<std::size_t>(scene.moved->object)].key +
                        " was re-created as the model asks: drawn where it lies now, its former "
                        "place dashed.");
    }
    std::size_t const unplaced = static_cast<std::size_t>(std::count_if(
        scene.objects.begin(), scene.objects.end(), [](Object const& obj) { return !drawn(obj); }));
    if (unplaced > 0) {
        lines.push_back(std::to_string(unplaced) + " objects without a world object, or a location "
                                                   "within 10^12 of the origin, are not drawn.");
    }
    if (!detailed) {
        lines.push_back("More than " + std::to_string(svg_picture::detailLimit) +
                        " objects: dots, without axes, labels, attachments or scopes.");
    }
    return lines;
}

// The scale bar, with the notes right of it.
std::string footnotes(Point at, double scale, std::vector<std::string> const& lines) {
    double const length = scaleBarLength(scale);
    double const quarter = length * scale / 4;
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += "<rect x=\"" + picture_text::pixels(at.x + i * quarter) + "\" y=\"" +
               picture_text::pixels(at.y - 8) + "\" width=\"" + picture_text::pixels(quarter) +
               "\" height=\"6\" fill=\"" + (i % 2 == 0 ? "#333" : "#fff") +
               "\" stroke=\"#333\"/>\n";
    }
    out += text({at.x, at.y + 12}, "tick", "0", "middle");
    out += text({at.x + 4 * quarter, at.y + 12}, "tick", picture_text::coordinate(length) + " m",
                "middle");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out +=
            text({at.x + 4 * quarter + 40, at.y + 14 * static_cast<double>(i)}, "note", lines[i]);
    }
    return out;
}

// The title line and the line under it.
std::array<std::string, 2> headingLines(Scene const& scene) {
    std::array<std::string, 2> lines{
        scene.database + ": " + std::to_string(scene.objects.size()) +
            " model objects, in plan and elevation at one scale",
        "Each object at its absolute location, turned as its local axes show; attachments, "
        "scopes' entities and components as the module answers them."};
    if (scene.focus != Scene::none) {
        lines[1] = "Highlighted: " + scene.objects[static_cast<std::size_t>(scene.focus)].key +
                   ", its attachment ancestors and its attachment descendants.";
    }
    return lines;
}

// How wide the page must be for its lines of text, the longest of each kind.
double textWidth(std::array<std::string, 2> const& heading, std::vector<std::string> const& lines,
                 double scale) {
    double width = left + std::max(9.0 * static_cast<double>(picture_text::characters(heading[0])),
                                   6.8 * static_cast<double>(picture_text::characters(heading[1])));
    for (std::string const& line : lines) {
        width = std::max(width,
                         left + scaleBarLength(scale) * scale + 40 +
                             characterWidth * static_cast<double>(picture_text::characters(line)));
    }
    return width + 16;
}

} // namespace

std::string svg_picture::draw(Scene const& scene) {
    bool const detailed = scene.objects.size() <= detailLimit;
    Layout const layout(scene);
    Point const legendAt{std::max(layout.width, 560.0) + 40, top};
    auto const [key, legendBottom] = legend(legendAt, scene, detailed);
    std::array<std::string, 2> const heading = headingLines(scene);
    std::vector<std::string> const remarks = notes(scene, detailed);
    double const width =
        std::max(legendAt.x + legendWidth, textWidth(heading, remarks, layout.plan.scale));
    double const footer = 40 + 14 * static_cast<double>(remarks.size());
    double const height = std::max(layout.height, legendBottom) + footer;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      picture_text::pixels(width) + "\" height=\"" + picture_text::pixels(height) +
                      "\" viewBox=\"0 0 " + picture_text::pixels(width) + ' ' +
                      picture_text::pixels(height) + "\">\n<title>" +
                      picture_text::xml(scene.database + ": plan and elevation") + "</title>\n" +
                      styleSheet;
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" +
           text({left, 24}, "heading", heading[0]) + text({left, 42}, "sub", heading[1]);
    std::vector<bool> const marks =
        scene.focus == Scene::none ? std::vector<bool>{} : scene.highlighted();
    Occupancy occupancy(width, height);
    for (View const* view : {&layout.plan, &layout.elevation}) {
        ViewDrawing const drawing(scene, *view, marks, occupancy);
        out += "<g>\n" + drawing.frame();
        if (detailed) {
            // In this order: the labels go where the objects left room.
            out += drawing.scopeAreas();
            out += drawing.attachments();
            out += drawing.move();
            out += drawing.objects();
            out += "<g class=\"labels\">\n" + drawing.labels() + "</g>\n";
        } else {
            out += drawing.move();
            out += drawing.dots();
        }
        out += "</g>\n";
    }
    out += key;
    out += footnotes({left, height - footer + 30}, layout.plan.scale, remarks);
    return out + "</svg>\n";
}

} // namespace kawm::demo
