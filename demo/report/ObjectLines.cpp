#include "ObjectLines.h"

#include "EntityIndex.h"
#include "KaWmObjAspect.h"
#include "KeyLines.h"
#include "Model.h"
#include "ModuleReport.h"

#include <optional>
#include <ostream>
#include <string>

namespace kawm::demo::object_lines {

Count answer(KeyLines& keys, Model& model, json_report::Program const& program, std::ostream& out,
             ProgressSink& progress) {
    progress.begin("answering", ProgressSink::Unit::objects, 0);
    JsonWriter writer(out, JsonWriter::Layout::line);
    std::optional<EntityIndex> entities;
    std::size_t unknown = 0;
    std::uint64_t done = 0;
    std::string line;
    while (out && keys.next(line)) {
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
        if (!keys.buffered()) {
            writer.flush();
        }
        progress.advance(++done);
    }
    progress.end();
    return Count{static_cast<std::size_t>(done), unknown};
}

} // namespace kawm::demo::object_lines
