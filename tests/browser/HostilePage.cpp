// kawm_hostile_page MODEL PAGE: writes the HTML page of MODEL with texts that no model file can
// hold made more hostile still: bytes that are no UTF-8 and control characters in the names,
// and an imported file's notes and sources full of markup. The browser test opens the page.
#include "HtmlPage.h"
#include "Model.h"
#include "ModelFile.h"
#include "ModelLoader.h"

#include <fstream>
#include <iostream>
#include <string>
#include <variant>

namespace {

using kawm::demo::Model;
using kawm::demo::ModelDescription;
using kawm::demo::ModelError;

// Texts that are no UTF-8: a lone surrogate, an overlong '/', a cut sequence, a stray byte.
constexpr char const* broken = " \xed\xa0\x80 \xc0\xaf \xe2\x82 \xff ";

void makeHostile(ModelDescription& description) {
    description.database += broken;
    for (std::size_t i = 0; i < description.objects.size(); ++i) {
        ModelDescription::Object& obj = description.objects[i];
        std::string name(description.nameOf(obj));
        name += i % 2 == 0 ? broken : " \x07 bell \t tab \x1b[31m escape \x7f delete";
        obj.name = description.addText(name);
    }
    description.import = ModelDescription::Import{
        "ifc</script><script>window.pwned = 6</script>",
        std::string("IFC4 <!-- ") + broken,
        "metre <b>",
        1,
        {{"<img src=x onerror=\"window.pwned = 7\">", std::string("</script>") + broken, 2}}};
    description.sources.clear();
    for (std::size_t i = 0; i < description.objects.size(); ++i) {
        description.sources.push_back(ModelDescription::Source{
            "#" + std::to_string(i) + "<!--", std::string("</script>") + broken,
            "IFCWALL<script>window.pwned = 8</script>", ModelDescription::none});
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kawm_hostile_page MODEL PAGE\n";
        return 2;
    }
    auto read = kawm::demo::readModelFile(argv[1], kawm::demo::defaultMaxModelSize);
    if (auto const* error = std::get_if<ModelError>(&read)) {
        std::cerr << error->what() << '\n';
        return 1;
    }
    auto described = kawm::demo::describeModel(std::get<kawm::demo::ModelText>(read), argv[1]);
    if (auto const* error = std::get_if<ModelError>(&described)) {
        std::cerr << error->what() << '\n';
        return 1;
    }
    ModelDescription description = std::get<ModelDescription>(std::move(described));
    makeHostile(description);
    Model model(std::move(description));
    std::ofstream page(argv[2], std::ios::binary);
    kawm::demo::html_page::write(page, model, {"kawm_hostile_page", "0"}, nullptr);
    page.close();
    return page ? 0 : 1;
}
