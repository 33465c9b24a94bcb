// DOS wildcards in the last part of a name, matched the way a directory search matched them.
#pragma once

#include <string_view>

namespace hord {

bool HasWildcard(std::string_view name);
// "*" stands for any run of characters, "?" for one; letters match without regard to case
// (ASCII only, as DOS folded names). A pattern ending in ".*" also matches a name without a
// dot, so "*.*" matches every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);
// The same without the rule for ".*", for text that is no file name.
bool MatchesStars(std::string_view pattern, std::string_view text);

}  // namespace hord
