/// \file
/// StepValues: the parameters of one record of a STEP physical file, walked item by item.
#pragma once

#include "StepValue.h"

#include <cstddef>
#include <span>

namespace kawm::demo::ifc {

/// The parameters of one record: the record's own list and everything in it, in the order of the
/// text. Items of a list are walked with `next`.
class StepValues {
public:
    explicit StepValues(std::span<StepValue const> values) noexcept
        : values_(values) {}

    /// The record's parameter list.
    [[nodiscard]] StepValue const& root() const noexcept { return values_.front(); }
    /// The index of the first item of the list or typed value at `index`.
    [[nodiscard]] static std::size_t first(std::size_t index) noexcept { return index + 1; }
    /// The index of the item after the one at `index`.
    [[nodiscard]] std::size_t next(std::size_t index) const noexcept {
        StepValue const& value = values_[index];
        return value.kind == StepValue::Kind::list || value.kind == StepValue::Kind::typed
                   ? value.end
                   : index + 1;
    }
    [[nodiscard]] StepValue const& operator[](std::size_t index) const noexcept {
        return values_[index];
    }
    /// The index of the `n`th item (from 0) of the list at `list`; its end when it has fewer.
    [[nodiscard]] std::size_t item(std::size_t list, std::size_t n) const noexcept {
        std::size_t at = first(list);
        for (; n > 0 && at < values_[list].end; --n) {
            at = next(at);
        }
        return at;
    }
    /// The number of items of the list at `list`.
    [[nodiscard]] std::size_t count(std::size_t list) const noexcept {
        std::size_t n = 0;
        for (std::size_t at = first(list); at < values_[list].end; at = next(at)) {
            ++n;
        }
        return n;
    }

private:
    std::span<StepValue const> values_;
};

} // namespace kawm::demo::ifc
