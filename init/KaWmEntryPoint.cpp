// The library's entry point. On Windows the loader calls DllMain, and the module only switches
// off the per-thread attach and detach notifications, which it does not use. Elsewhere there is
// no entry point. Either way, loading the library starts nothing: kaWmInit does.
#if defined(_WIN32)

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

#endif
