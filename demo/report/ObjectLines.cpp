#include "ObjectLines.h"

#include "EntityIndex.h"
#include "KaWmObjAspect.h"
#include "Model.h"
#include "ModuleReport.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace kawm::demo::object_lines {

Count answer(std::istream& keys, Model& model, json_report::Program const& program,
             std::ostream& out, ProgressSink& progress) {
    progress.begin("answering", ProgressSink::Unit::objects, 0);
    JsonWriter writer(out, JsonWriter::Layout::line);
    std::optional<EntityIndex> entities;
    std::size_t unknown = 0;
    std::uint64_t done = 0;
    std::string line;
    while (out && std::getline(keys, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        if (KaObj const* const obj = module_report::findObject(model, line)) {
            KaWmObjAspect const* const aspect = Model::aspectOf(*obj);
            if (!entities && aspect != nullptr && aspect->isScope()) {
                entities.emplace(model);
            }
            json_report::object(writer, program, model, *obj, entities ? &*entities : nullptr);
        } else {
            ++unknown;
            json_report::unknownObject(writer, program, model, line);
        }
        // The stream is flushed before a read that may wait, so that a script which writes a
        // key and waits for its answer gets it.
        writer.endDocument();
        if (keys.rdbuf()->in_avail() <= 0) {
            writer.flush();
        }
        progress.advance(++done);
    }
    progress.end();
    return Count{static_cast<std::size_t>(done), unknown};
}

} // namespace kawm::demo::object_lines
