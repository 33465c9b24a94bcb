#include "sort/pictures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace hord {
namespace {

constexpr std::string_view kPictureCharacters = "#@*$-+,.";
constexpr char kCurrencySymbol = '$';
constexpr size_t kLongestPicture = 255;

bool IsPictureCharacter(char c) { return kPictureCharacters.find(c) != std::string_view::npos; }
bool IsDigitPlace(char c) { return c == '#' || c == '@' || c == '*' || c == '$'; }
bool IsSeparator(char c) { return c == ',' || c == '.'; }

char SignCharacter(char place, bool negative) {
  if (negative) return '-';
  return place == '+' ? '+' : ' ';
}

// `value` (not negative) in fixed point with `decimals` places, right-aligned in `width`
// columns, longer when it needs more.
std::string FixedPoint(double value, size_t width, size_t decimals) {
  // Room for the largest double (309 digits), the point and the most decimals a picture holds.
  std::array<char, 640> text;
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, static_cast<int>(decimals));
  std::string fixed = error == std::errc() ? std::string(text.data(), end) : std::string();
  if (fixed.size() < width) fixed.insert(0, width - fixed.size(), ' ');
  return fixed;
}

}  // namespace

std::string FormatPicture(std::string_view picture, double value) {
  std::string result(picture);
  size_t field_start = 0;
  while (field_start < result.size() && !IsPictureCharacter(result[field_start])) ++field_start;
  if (field_start == result.size()) return result;
  size_t field_end = field_start;  // one past the field
  while (field_end < result.size() && IsPictureCharacter(result[field_end])) ++field_end;

  bool negative = value < 0;
  value = std::fabs(value);

  char fill = ' ';
  bool dollar = false;
  bool floating_sign = true;
  size_t decimal_position = std::string::npos;
  for (size_t p = field_start; p < field_end; ++p) {
    char c = result[p];
    if (c == '*' || c == '@') fill = c == '*' ? '*' : '0';
    if (c == '$') dollar = true;
    if (c == '+' || c == '-') floating_sign = false;
    if (IsSeparator(c)) decimal_position = p;
  }
  if (fill == '0') dollar = false;

  size_t digits = 0;
  size_t decimals = 0;
  for (size_t p = field_start; p < field_end; ++p) {
    if (!IsDigitPlace(result[p])) continue;
    ++digits;
    if (decimal_position != std::string::npos && p > decimal_position) ++decimals;
  }
  if (decimals > 0) ++digits;  // room for the point

  size_t prefix = dollar ? 1 : 0;
  if (negative && floating_sign && fill == ' ') {
    ++prefix;
  } else {
    floating_sign = false;
  }

  std::string s = FixedPoint(value, digits, decimals);
  size_t first = s.find_first_not_of(' ');  // 0-based; the leading area is s[0, first)
  if (first == std::string::npos) first = s.size();
  size_t lead = first;

  if (s.size() > digits || lead < prefix) {
    for (size_t p = field_start; p < field_end; ++p) {
      char& c = result[p];
      if (IsDigitPlace(c))
        c = '*';
      else if (c == '+' || c == '-')
        c = SignCharacter(c, negative);
    }
    return result;
  }

  for (size_t k = 0; k < lead; ++k) s[k] = fill;
  if (dollar) s[--lead] = kCurrencySymbol;
  if (floating_sign) s[--lead] = '-';

  // Right to left; `cursor` counts the characters of s not yet used.
  size_t cursor = s.size();
  for (size_t p = field_end; p-- > field_start;) {
    char& c = result[p];
    if (c == '+' || c == '-') {
      c = SignCharacter(c, negative);
      continue;
    }
    // A thousands separator in the leading area is a fill place like the digit places.
    bool becomes_digit_place = IsSeparator(c) && p < decimal_position && cursor < first + 1;
    if (!IsDigitPlace(c) && !becomes_digit_place) continue;
    if (cursor == 0) {
      c = fill;
      continue;
    }
    c = s[--cursor];
    if (cursor > 0 && s[cursor - 1] == '.') --cursor;
  }
  return result;
}

std::string FormatPictureLong(std::string_view picture, int32_t value) {
  if (picture.empty() || picture.size() >= kLongestPicture) return FormatPicture(picture, value);
  std::string formatted = FormatPicture(std::string(picture) + ".", value);
  formatted.pop_back();
  return formatted;
}

}  // namespace hord
