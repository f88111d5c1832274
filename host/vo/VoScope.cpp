#include "VoScope.h"

VoScope::VoScope(int kind)
    : VoCollection(kind) {}

VoScope::~VoScope() = default;

bool VoScope::isScope() const {
    return true;
}
