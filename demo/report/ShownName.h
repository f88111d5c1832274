/// \file
/// shownName: the name under which the demo shows a node.
#pragma once

#include "ApiKey.h"
#include "RWClassicWString.h"

#include <string>

namespace kawm::demo {

/// The node's display name `name` in UTF-8 or, for a node the model names not, the last
/// segment of its `key`: the database keeps no default name.
inline std::string shownName(RWClassicWString const& name, ApiKey const& key) {
    return name.isNull() ? std::string(key.leaf()) : name.toUtf8();
}

} // namespace kawm::demo
