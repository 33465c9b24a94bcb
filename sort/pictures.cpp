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

// What the picture characters of one field ask for.
struct PictureField {
  size_t start = 0;
  size_t end = 0;  // one past the field
  char fill = ' ';
  bool dollar = false;
  bool floating_sign = true;
  size_t decimal_position = std::string::npos;
  size_t digits = 0;  // the point counts as one when there are decimals
  size_t decimals = 0;
};

PictureField ReadField(const std::string& picture, size_t start, size_t end) {
  PictureField field;
  field.start = start;
  field.end = end;
  for (size_t p = start; p < end; ++p) {
    char c = picture[p];
    if (c == '*' || c == '@') field.fill = c == '*' ? '*' : '0';
    if (c == '$') field.dollar = true;
    if (c == '+' || c == '-') field.floating_sign = false;
    if (IsSeparator(c)) field.decimal_position = p;
  }
  if (field.fill == '0') field.dollar = false;
  for (size_t p = start; p < end; ++p) {
    if (!IsDigitPlace(picture[p])) continue;
    ++field.digits;
    if (field.decimal_position != std::string::npos && p > field.decimal_position) {
      ++field.decimals;
    }
  }
  if (field.decimals > 0) ++field.digits;  // room for the point
  return field;
}

// A number too wide for its field: stars in every digit place.
void MarkOverflow(std::string& result, const PictureField& field, bool negative) {
  for (size_t p = field.start; p < field.end; ++p) {
    char& c = result[p];
    if (IsDigitPlace(c))
      c = '*';
    else if (c == '+' || c == '-')
      c = SignCharacter(c, negative);
  }
}

// Puts the characters of `s` into the field right to left; `first` is where the digits of
// `s` begin.
void PlaceDigits(std::string& result, const PictureField& field, const std::string& s, size_t first,
                 bool negative) {
  size_t cursor = s.size();  // characters of s not yet used
  for (size_t p = field.end; p-- > field.start;) {
    char& c = result[p];
    if (c == '+' || c == '-') {
      c = SignCharacter(c, negative);
      continue;
    }
    // A thousands separator in the leading area is a fill place like the digit places.
    bool becomes_digit_place = IsSeparator(c) && p < field.decimal_position && cursor < first + 1;
    if (!IsDigitPlace(c) && !becomes_digit_place) continue;
    if (cursor == 0) {
      c = field.fill;
      continue;
    }
    c = s[--cursor];
    if (cursor > 0 && s[cursor - 1] == '.') --cursor;
  }
}

}  // namespace

std::string FormatPicture(std::string_view picture, double value) {
  std::string result(picture);
  size_t field_start = 0;
  while (field_start < result.size() && !IsPictureCharacter(result[field_start])) ++field_start;
  if (field_start == result.size()) return result;
  size_t field_end = field_start;
  while (field_end < result.size() && IsPictureCharacter(result[field_end])) ++field_end;
  PictureField field = ReadField(result, field_start, field_end);

  bool negative = value < 0;
  value = std::fabs(value);
  size_t prefix = field.dollar ? 1 : 0;
  if (negative && field.floating_sign && field.fill == ' ') {
    ++prefix;
  } else {
    field.floating_sign = false;
  }

  std::string s = FixedPoint(value, field.digits, field.decimals);
  size_t first = s.find_first_not_of(' ');  // 0-based; the leading area is s[0, first)
  if (first == std::string::npos) first = s.size();
  size_t lead = first;
  if (s.size() > field.digits || lead < prefix) {
    MarkOverflow(result, field, negative);
    return result;
  }
  for (size_t k = 0; k < lead; ++k) s[k] = field.fill;
  if (field.dollar) s[--lead] = kCurrencySymbol;
  if (field.floating_sign) s[--lead] = '-';
  PlaceDigits(result, field, s, first, negative);
  return result;
}

std::string FormatPictureLong(std::string_view picture, int32_t value) {
  if (picture.empty() || picture.size() >= kLongestPicture) return FormatPicture(picture, value);
  std::string formatted = FormatPicture(std::string(picture) + ".", value);
  formatted.pop_back();
  return formatted;
}

}  // namespace hord
