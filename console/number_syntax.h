// Numbers as the operator types them, in the old language's syntax: leading blanks, an
// optional sign, digits; a real may add a decimal point with digits after it and an exponent
// after E. Nothing may follow the number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dos/numbers.h"  // ParseWholeNumber, the whole numbers of the same syntax

namespace hord {

// The real of the text; nothing when it is no number or too large for a double.
std::optional<double> ParseRealNumber(std::string_view text);

}  // namespace hord
