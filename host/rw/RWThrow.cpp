#include "RWThrow.h"

void RWThrow(RWBoundsErr const& error) {
    throw error;
}
