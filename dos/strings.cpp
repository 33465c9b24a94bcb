/*
 * Trims, pads and folds the case of byte strings, and finds or swaps the extension of a file name.
 * TrimRight and UpperCase work in place, while the others return their result. UpperString applies
 * UpperChar to each byte, and SetExtension builds on the dot position that ExtensionDot returns.
 */
#include "dos/strings.h"

#include <algorithm>
#include <array>

namespace hord {
namespace {

// Capitals for codes 129..167 of CP437; accented small letters without a capital of their own
// map to the plain capital letter.
constexpr std::array<uint8_t, 39> kUpperHigh = {
    154, 144, 65, 142, 65,  143, 128, 69,  69,  69,  73,  73, 73, 142, 143, 144, 146, 146, 79, 153,
    79,  85,  85, 89,  153, 154, 155, 156, 157, 158, 159, 65, 73, 79,  85,  165, 165, 65,  79};

constexpr size_t kPadLimit = 80;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string TrimBoth(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

void TrimRight(std::string& text) {
  while (!text.empty() && static_cast<uint8_t>(text.back()) <= 32) text.pop_back();
}

std::string PadRight(std::string_view text, int16_t width) {
  if (width <= 0) return {};
  // The width is positive here, so turning it into size_t cannot wrap to a huge count.
  size_t wanted = std::min<size_t>(width, kPadLimit);
  std::string padded(text.substr(0, kPadLimit));
  if (padded.size() < wanted) padded.resize(wanted, ' ');
  return padded.substr(0, wanted);
}

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

uint8_t UpperChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  // The table starts at code 129, so code 130 reads entry 1 and becomes 144.
  if (c >= 129 && c <= 167) return kUpperHigh[c - 129];
  return c;
}

std::string UpperString(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperChar(static_cast<uint8_t>(c)));
  return upper;
}

ExtensionDotResult ExtensionDot(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {false, 0};
  // A final dot leaves an empty range, so "name." counts as having an extension, an empty one.
  bool separator_after = std::any_of(name.begin() + dot + 1, name.end(), IsSeparator);
  return {!separator_after, static_cast<uint16_t>(dot + 1)};
}

std::string SetExtension(std::string_view name, std::string_view extension) {
  ExtensionDotResult dot = ExtensionDot(name);
  // The 1-based position is also the length up to and including the dot: "a.txt" gives 2, so "a."
  // is kept and the new extension follows.
  if (dot.starts_extension)
    return std::string(name.substr(0, dot.position)) + std::string(extension);
  if (name.empty()) return {};
  return std::string(name) + "." + std::string(extension);
}

}  // namespace hord
