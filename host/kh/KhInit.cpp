#include "KhInit.h"

#include "UXStartupLog.h"

void khInit() {
    UXStartupLog::record("khInit");
}
