// The sort key of an account: an order part, "~", and the record's index as decimal text.
//
// The order part is the name's second word followed by its first (JOHN SMITH gives
// SMITHJOHN); for the date orders the last-on date comes first, as YYYYMMDD when it is a valid
// date and as two spaces and its six stored characters otherwise, so blank and garbage dates
// sort before every real one and the century turn sorts in time order. The index makes every
// key unique; keys compare as plain byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bank/dates.h"
#include "sort/sort_switches.h"

namespace hord {

inline constexpr char kKeySeparator = '~';

std::string BuildSortKey(SortOrder order, std::string_view name, std::string_view last_on_date,
                         int16_t index, const DateUnit& dates);

// The index a key was built with: the digits after its last "~".
int16_t RecordNumberOfKey(std::string_view key);

// True when key a goes before key b in the order (plain comparison of the bytes, a shorter
// string before one it begins; reversed for the descending orders).
bool KeyBefore(SortOrder order, std::string_view a, std::string_view b);

}  // namespace hord
