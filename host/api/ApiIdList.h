/// \file
/// ApiIdList: a list of identifiers and the key they have in common.
#pragma once

#include "ApiExport.h"
#include "ApiId.h"
#include "ApiKey.h"

#include <vector>

class DbNode;

/// Identifiers in the order they were added; at least one.
class API_EXPORT ApiIdList {
public:
    /// A list of `first` alone.
    explicit ApiIdList(ApiId const& first);

    /// Appends `id`, even when it is listed already.
    void addId(ApiId const& id);
    /// The number of identifiers, at least one.
    std::size_t entries() const noexcept { return ids_.size(); }

    /// Writes into `key` the longest key that begins the keys of all the identifiers and
    /// answers true; answers false, leaving `key` as it was, when an identifier designates
    /// nothing or when the nodes lie in different databases (ApiNodeTable::Nodes::database):
    /// their keys share no path.
    bool getCommonKey(ApiKey& key) const;

private:
    std::vector<ApiId> ids_;
};
