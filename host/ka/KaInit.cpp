#include "KaInit.h"

#include "UXStartupLog.h"

void kaInit() {
    UXStartupLog::record("kaInit");
}
