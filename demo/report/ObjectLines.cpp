#include "ObjectLines.h"

#include "KeyLines.h"
#include "Model.h"
#include "ModelError.h"

#include <ostream>
#include <string>

namespace kawm::demo::object_lines {

Count answer(KeyLines& keys, Model& model, Json const& header, std::ostream& out,
             ProgressSink& progress) {
    progress.begin("answering", ProgressSink::Unit::objects, 0);
    std::size_t unknown = 0;
    std::uint64_t done = 0;
    std::string line;
    while (out && keys.next(line)) {
        Json answer = document(model, header, line);
        if (answer.is_null()) {
            ++unknown;
            answer = header;
            answer["database"] = model.description().database;
            answer["key"] = line;
            answer["error"] = "no model object " + ModelError::quote(line);
        }
        out << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        progress.advance(++done);
        // Before a read that may wait, so that a script which writes a key and waits for its
        // answer gets it.
        if (!keys.buffered()) {
            out.flush();
        }
    }
    progress.end();
    return Count{static_cast<std::size_t>(done), unknown};
}

Json document(Model& model, Json const& header, std::string_view key) {
    KaObj* const obj = module_report::findObject(model, key);
    if (obj == nullptr) {
        return nullptr;
    }
    return module_report::joined(header, module_report::object(model, *obj));
}

} // namespace kawm::demo::object_lines
