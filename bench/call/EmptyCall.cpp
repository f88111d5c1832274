#include "EmptyCall.h"

namespace benchcall {

void empty() noexcept {}

} // namespace benchcall
