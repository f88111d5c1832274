// The pictures of models far larger than a model file holds, built here the way the loader
// builds them.
#include "Model.h"
#include "Picture.h"

#include "SvgPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// `count` objects in domains of a thousand: every fiftieth a scope that holds the next 49 parts,
// which are attached to it, spread over a square kilometre.
ModelDescription generated(std::size_t count) {
    ModelDescription description;
    description.database = "generated";
    description.domains.push_back({"plant", ""});
    std::string scope;
    for (std::size_t i = 0; i < count; ++i) {
        std::string const domain = "plant/area-" + std::to_string(i / 1000);
        if (i % 1000 == 0) {
            description.domains.push_back({domain, ""});
        }
        ModelDescription::Object obj;
        obj.key = domain + "/object-" + std::to_string(i);
        obj.location.position = {static_cast<double>((i * 7919) % 1000),
                                 static_cast<double>((i * 104729) % 1000),
                                 static_cast<double>(i % 13)};
        if (i % 50 == 0) {
            obj.kind = VoObjFactory::scope;
            scope = obj.key;
        } else {
            obj.in = scope;
            obj.attachment = ModelDescription::Attachment{scope, AttachmentType::resting};
            obj.location.position = {static_cast<double>(i % 7), static_cast<double>(i % 5), 0};
        }
        description.objects.push_back(std::move(obj));
    }
    return description;
}

double svgBytesPerObject(std::size_t count) {
    Model model(generated(count));
    return static_cast<double>(kawm::demo::Picture::draw(model, "svg", nullptr).size()) /
           static_cast<double>(count);
}

// A hundred thousand objects, or KAWM_LARGE_MODEL_OBJECTS (fewer under valgrind), yet five
// times as many as the picture draws in full.
std::size_t largeCount() {
    char const* const given = std::getenv("KAWM_LARGE_MODEL_OBJECTS");
    std::size_t const count = given != nullptr ? std::strtoul(given, nullptr, 10) : 100'000;
    return std::max(count, 6 * kawm::demo::SvgPicture::detailLimit);
}

// A hundred thousand objects give a file that a browser opens: a few dozen bytes an object,
// as many as for a fifth of them.
TEST(LargeModel, SvgStaysAFewDozenBytesPerObject) {
    std::size_t const count = largeCount();
    double const large = svgBytesPerObject(count);
    EXPECT_LT(large, 40);
    EXPECT_NEAR(large, svgBytesPerObject(count / 5), 2);
}

} // namespace
