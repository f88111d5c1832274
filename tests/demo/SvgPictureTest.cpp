// The plan and elevation of scenes made here: sizes, degenerate placements, labels.
#include "SvgPicture.h"
#include "Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace svg_picture = kawm::demo::svg_picture;
using kawm::demo::Scene;

// `count` objects spread over a square `size` wide by a fixed pseudo-random sequence, of every
// kind, each attached to an earlier one, some turned about z.
Scene generated(std::size_t count, double size) {
    Scene scene;
    scene.database = "generated";
    scene.domains.push_back({"", "generated", Scene::none});
    std::uint64_t state = 12345;
    auto const next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
    };
    for (std::size_t i = 0; i < count; ++i) {
        Scene::Object obj;
        obj.key = "plant/area-" + std::to_string(i % 97) + "/object-" + std::to_string(i);
        obj.domain = 0;
        obj.hasWorldObject = obj.placed = true;
        obj.kind = static_cast<Scene::Kind>(i % 6);
        double const turn = next() * 6.283;
        obj.location = {{{std::cos(turn), -std::sin(turn), 0, next() * size},
                         {std::sin(turn), std::cos(turn), 0, next() * size},
                         {0, 0, 1, next() * size / 10}}};
        if (i > 0) {
            obj.attachmentParent = static_cast<std::int32_t>(i / 2);
            obj.attachment = AttachmentType::hinged;
        }
        scene.objects.push_back(std::move(obj));
    }
    return scene;
}

double bytesPerObject(Scene const& scene) {
    return static_cast<double>(svg_picture::draw(scene).size()) /
           static_cast<double>(scene.objects.size());
}

// Beyond the detail limit every object costs a few dozen bytes whatever the model's size, so
// that a browser opens a picture of a hundred thousand objects; in full, a bounded amount
// more than its key.
TEST(SvgPictureSize, IsBoundedPerObjectAtEitherLevelOfDetail) {
    double const large = bytesPerObject(generated(100'000, 1000));
    double const medium = bytesPerObject(generated(20'000, 1000));
    EXPECT_LT(large, 40);
    EXPECT_NEAR(large, medium, 2);
    EXPECT_LT(bytesPerObject(generated(svg_picture::detailLimit, 1000)), 1000);
}

// The label boxes drawn by the picture: each label's baseline start and its length.
std::vector<std::array<double, 4>> labelBoxes(std::string const& svg) {
    std::vector<std::array<double, 4>> boxes;
    std::regex const label("<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"[^>]*>([^<]*)</text>");
    for (std::size_t at = svg.find("<g class=\"labels\">"); at != std::string::npos;
         at = svg.find("<g class=\"labels\">", at + 1)) {
        std::string const group = svg.substr(at, svg.find("</g>", at) - at);
        for (auto it = std::sregex_iterator(group.begin(), group.end(), label);
             it != std::sregex_iterator(); ++it) {
            double const x = std::stod((*it)[1]);
            double const y = std::stod((*it)[2]);
            double const width = 6.2 * static_cast<double>((*it)[3].length());
            boxes.push_back({x, y - 10, x + width, y + 2});
        }
    }
    return boxes;
}

TEST(SvgPictureLabels, NeverOverlapEvenWhereObjectsCrowd) {
    std::vector<std::array<double, 4>> const boxes =
        labelBoxes(svg_picture::draw(generated(600, 40)));
    ASSERT_GT(boxes.size(), 20U);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            auto const& a = boxes[i];
            auto const& b = boxes[j];
            bool const apart = a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

struct PlacementCase {
    char const* what;
    std::vector<std::array<double, 3>> positions;
    bool drawn = true; // whether the objects at `positions` are drawn
};

// A case by its name: gtest would otherwise print its bytes, padding included.
void PrintTo(PlacementCase const& c, std::ostream* out) {
    *out << c.what;
}

class DegeneratePlacements : public testing::TestWithParam<PlacementCase> {};

// However the objects lie, the document has finite plain numbers and draws each object that
// lies within reach in both views; one without a finite location, or beyond reach, is left out
// and counted.
TEST_P(DegeneratePlacements, GiveFiniteNumbersAndEveryPlacedObject) {
    Scene scene = generated(GetParam().positions.size() + 1, 1);
    for (std::size_t i = 0; i < GetParam().positions.size(); ++i) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            scene.objects[i].location[axis][3] = GetParam().positions[i][axis];
        }
    }
    Scene::Object& unplaced = scene.objects.back();
    unplaced.placed = false;
    unplaced.location[0][3] = std::numeric_limits<double>::quiet_NaN();
    std::string const svg = svg_picture::draw(scene);
    EXPECT_THAT(svg, testing::Not(testing::ContainsRegex("[0-9]e[-+][0-9]|[^a-z](nan|inf)")));
    for (std::size_t i = 0; i + 1 < scene.objects.size(); ++i) {
        std::string const title = "<title>" + scene.objects[i].key + " (";
        if (GetParam().drawn) {
            EXPECT_NE(svg.find(title), svg.rfind(title)) << scene.objects[i].key;
        } else {
            EXPECT_EQ(svg.find(title), std::string::npos) << scene.objects[i].key;
        }
    }
    EXPECT_EQ(svg.find("<title>" + unplaced.key + " ("), std::string::npos);
    std::size_t const left = 1 + (GetParam().drawn ? 0 : GetParam().positions.size());
    EXPECT_NE(svg.find(std::to_string(left) + " objects without a world object, or a location"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DegeneratePlacements,
    testing::Values(PlacementCase{"nothing placed", {}}, PlacementCase{"one object", {{5, 5, 5}}},
                    PlacementCase{"all at one point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
                    PlacementCase{"on a line along z", {{0, 0, 0}, {0, 0, 100}}},
                    PlacementCase{"far apart", {{-1e9, -1e9, -1e9}, {1e9, 1e9, 1e9}}},
                    PlacementCase{"far out and close together",
                                  {{1e9, 1e9, 0}, {1e9 + 1e-6, 1e9, 0}}},
                    PlacementCase{"far beyond any plant", {{-1e13, 0, 0}, {1e308, 0, 0}}, false}),
    [](testing::TestParamInfo<PlacementCase> const& param) {
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
