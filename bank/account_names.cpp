/*
 * Brings a typed name to code page 437 first, then upper-cases it in place.
 */
#include "bank/account_names.h"

#include "dos/strings.h"
#include "platform/cp437.h"

namespace hord {

std::string SearchName(std::string_view typed, bool typed_in_cp437) {
  std::string name = typed_in_cp437 ? std::string(typed) : Utf8ToCp437(typed);
  UpperCase(name);
  return name;
}

}  // namespace hord
