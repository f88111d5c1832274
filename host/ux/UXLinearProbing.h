/// \file
/// UXLinearProbing: the removal that the host's open-addressing tables share.
#pragma once

#include <cstddef>

/// Removes the entry at `hole` from `table`, a table of `mask + 1` buckets (a power of two)
/// kept by open addressing with linear probing: `isEmpty(entry)` tells a free bucket and
/// `home(entry)` the bucket that an entry's hash picks. The entries of the probe run behind the
/// hole move back into it wherever their home lets them, so that the table needs no tombstones
/// and every lookup still meets its entry before the first free bucket; the bucket freed last
/// becomes `Entry{}`, which is free. Linear in the length of the run behind the hole, which ends
/// because every table that uses it keeps a free bucket by its rule of filling.
template <class Entry, class IsEmpty, class Home>
void uxRemoveFromProbeRun(Entry* table, std::size_t mask, std::size_t hole, IsEmpty const& isEmpty,
                          Home const& home) noexcept {
    for (std::size_t next = (hole + 1) & mask; !isEmpty(table[next]); next = (next + 1) & mask) {
        std::size_t const at = home(table[next]);
        // The entry at `next` may move into the hole unless its home lies after the hole, up to
        // `next`, cyclically: a lookup from that home would no longer pass the hole.
        bool const staysPut = hole <= next ? hole < at && at <= next : hole < at || at <= next;
        if (!staysPut) {
            table[hole] = table[next];
            hole = next;
        }
    }
    table[hole] = Entry{};
}
