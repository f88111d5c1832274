// kawm-demo: a host in small that runs the module on a model and prints what it answers.
#include "Run.h"

#include <exception>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    using kawm::demo::cli::ExitStatus;
    try {
        return static_cast<int>(kawm::demo::cli::run(argc, argv));
    } catch (std::bad_alloc const&) {
        std::cerr << "kawm-demo: out of memory\n";
    } catch (std::exception const& error) {
        std::cerr << "kawm-demo: " << error.what() << '\n';
    }
    return static_cast<int>(ExitStatus::failure);
}
