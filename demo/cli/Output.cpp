#include "Output.h"

#include <iostream>

namespace kawm::demo::cli::output {

ExitStatus cannotWrite(std::string_view what) {
    std::cerr << "kawm-demo: cannot write the " << what << '\n';
    return ExitStatus::failure;
}

ExitStatus flushed(std::string_view what) {
    std::cout.flush();
    return std::cout ? ExitStatus::success : cannotWrite(what);
}

} // namespace kawm::demo::cli::output
