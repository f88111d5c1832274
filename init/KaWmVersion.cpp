#include "KaWmVersion.h"

char const* kaWmVersion() noexcept {
    return KAWM_VERSION_STRING;
}
