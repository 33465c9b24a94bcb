/*
 * Builds each character set once, on first use, from code ranges that include both ends; the
 * static strings keep the returned views valid.
 */
#include "console/char_sets.h"

#include <string>

namespace hord {
namespace {

std::string CodesFrom(std::initializer_list<std::pair<int, int>> ranges) {
  std::string set;
  for (auto [first, last] : ranges) {
    for (int code = first; code <= last; ++code) set += static_cast<char>(code);
  }
  return set;
}

}  // namespace

std::string_view PrintableSet() {
  static const std::string set = CodesFrom({{32, 126}, {128, 254}});
  return set;
}

std::string_view FileNameSet() {
  // For example, {48, 58} gives the digits and the colon.
  static const std::string set = CodesFrom(
      {{33, 33}, {35, 41}, {43, 43}, {45, 46}, {48, 58}, {64, 95}, {123, 123}, {125, 126}});
  return set;
}

}  // namespace hord
