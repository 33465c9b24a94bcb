// Account names typed on this host (on a command line, in a text file) as the account editor's
// F2 search takes what the operator types: in code page 437, the letters a to z upper-cased and
// nothing else, then matched against a stored name exactly, as a whole.
#pragma once

#include <string>
#include <string_view>

namespace hord {

// `typed_in_cp437` when the text already is code page 437 (the --cp437 start-up option), else
// it is read as UTF-8.
std::string SearchName(std::string_view typed, bool typed_in_cp437);

}  // namespace hord
