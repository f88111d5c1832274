#include "ProgressSink.h"

namespace kawm::demo {

ProgressSink& ProgressSink::none() noexcept {
    static ProgressSink sink;
    return sink;
}

void ProgressSink::begin(std::string_view /*name*/, Unit /*unit*/, std::uint64_t /*total*/) {}

void ProgressSink::advance(std::uint64_t /*done*/) {}

void ProgressSink::end() {}

} // namespace kawm::demo
