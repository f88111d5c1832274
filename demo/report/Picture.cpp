#include "Picture.h"

#include "DotGraph.h"
#include "Model.h"
#include "ModuleReport.h"
#include "Scene.h"
#include "SvgPicture.h"

#include <ostream>

namespace kawm::demo::picture {

bool isFormat(std::string_view format) {
    return format == "svg" || format == "dot";
}

void draw(std::ostream& out, Model& model, std::string_view format, KaObj const* focus) {
    auto const recreation = module_report::recreate(model);
    if (format != "svg") {
        dot_graph::write(out, model, focus);
        return;
    }
    // Only the plan draws the scopes' entities, and only in full.
    bool const entities = model.objects().size() <= svg_picture::detailLimit;
    Scene scene = Scene::collect(model, focus, entities);
    if (recreation && recreation->before.worldObject) {
        scene.moved = Scene::Move{scene.find(recreation->object),
                                  recreation->before.placement.absolute.position};
    }
    out << svg_picture::draw(scene);
}

} // namespace kawm::demo::picture
