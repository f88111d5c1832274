#include "Picture.h"

#include "DotGraph.h"
#include "Model.h"
#include "ModuleReport.h"
#include "Scene.h"
#include "SvgPicture.h"

namespace kawm::demo::picture {

bool isFormat(std::string_view format) {
    return format == "svg" || format == "dot";
}

std::string draw(Model& model, std::string_view format, KaObj const* focus) {
    module_report::Json const recreation = module_report::recreation(model);
    bool const svg = format == "svg";
    // Only the plan draws the scopes' entities, and only in full.
    bool const entities = svg && model.objects().size() <= svg_picture::detailLimit;
    Scene scene = Scene::collect(model, focus, entities);
    if (!svg) {
        return dot_graph::draw(scene);
    }
    if (!recreation.is_null() && recreation.at("before").contains("absolute")) {
        auto const from =
            recreation.at("before").at("absolute").at("position").get<std::array<double, 3>>();
        scene.moved = Scene::Move{scene.find(recreation.at("object").get<std::string>()), from};
    }
    return svg_picture::draw(scene);
}

} // namespace kawm::demo::picture
