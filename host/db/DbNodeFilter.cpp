#include "DbNodeFilter.h"

DbNodeFilter::~DbNodeFilter() = default;

bool DbNodeFilter::apply(DbNode const* /*node*/) const {
    return true;
}
