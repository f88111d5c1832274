#include "ModuleCode.h"

#include <link.h>
#include <unwind.h>

#include <cstdint>
#include <cstring>

namespace module_code {

namespace {

// The executable segments of the module's library, found once among the loaded objects.
struct Range {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

constexpr int maxSegments = 8;

struct Segments {
    Range ranges[maxSegments];
    int count = 0;
};

int collect(dl_phdr_info* info, std::size_t /*size*/, void* data) {
    if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "/libkawm.so") == nullptr) {
        return 0;
    }
    auto& segments = *static_cast<Segments*>(data);
    for (int i = 0; i < info->dlpi_phnum && segments.count < maxSegments; ++i) {
        ElfW(Phdr) const& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            std::uintptr_t const low = info->dlpi_addr + header.p_vaddr;
            segments.ranges[segments.count++] = {low, low + header.p_memsz};
        }
    }
    return 1;
}

Segments const& segments() noexcept {
    static Segments const found = [] {
        Segments s;
        dl_iterate_phdr(collect, &s);
        return s;
    }();
    return found;
}

_Unwind_Reason_Code visit(_Unwind_Context* context, void* data) {
    void const* const pc = reinterpret_cast<void const*>(_Unwind_GetIP(context));
    if (!contains(pc)) {
        return _URC_NO_REASON;
    }
    *static_cast<void const**>(data) = pc;
    return _URC_END_OF_STACK;
}

// The unwinder and the segments are made ready before any test counts allocations.
[[maybe_unused]] void const* const started = innermostPlace();

} // namespace

bool contains(void const* pc) noexcept {
    auto const address = reinterpret_cast<std::uintptr_t>(pc);
    Segments const& s = segments();
    for (int i = 0; i < s.count; ++i) {
        if (address >= s.ranges[i].low && address < s.ranges[i].high) {
            return true;
        }
    }
    return false;
}

void const* innermostPlace() noexcept {
    void const* place = nullptr;
    _Unwind_Backtrace(visit, &place);
    return place;
}

} // namespace module_code
