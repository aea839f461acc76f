#pragma once

#include <QString>

#include <cstdint>

namespace tarnwick {

// Check status of a link. The program writes only these three values; a list file or
// clipboard text may bring any other number, which is kept as read.
enum LinkStatus : std::int32_t {
    Good = 3,
    Bad = 4,
    Unknown = 5,
};

// Identifies one entry for as long as it is in its list, across sorts and removals.
// Never stored in a file; 0 is never a valid id.
using EntryId = std::uint64_t;

// One link of the list.
struct LinkEntry {
    QString Url;
    std::int32_t Status = LinkStatus::Unknown;
    std::int32_t Selected = 0;  // 0: not selected; any other value: selected
    EntryId Id = 0;             // given by the list that holds the entry
};

}  // namespace tarnwick
