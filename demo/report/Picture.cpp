#include "Picture.h"

#include "DotGraph.h"
#include "Model.h"
#include "ModuleReport.h"
#include "Scene.h"
#include "SvgPicture.h"

namespace kawm::demo {

bool Picture::isFormat(std::string_view format) {
    return format == "svg" || format == "dot";
}

std::string Picture::draw(Model& model, std::string_view format, KaObj const* focus) {
    ModuleReport::Json const recreation = ModuleReport::recreation(model);
    bool const svg = format == "svg";
    // Only the plan draws the scopes' entities, and only in full.
    bool const entities = svg && model.objects().size() <= SvgPicture::detailLimit;
    Scene const scene = Scene::collect(model, focus, entities);
    if (!svg) {
        return DotGraph::draw(scene);
    }
    return SvgPicture::draw(scene,
                            recreation.is_null() ? "" : recreation.at("object").get<std::string>());
}

} // namespace kawm::demo
