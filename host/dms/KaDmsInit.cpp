#include "KaDmsInit.h"

#include "UXStartupLog.h"

void kaDmsInit() {
    UXStartupLog::record("kaDmsInit");
}
