// Keys as data: a menu, a question or a screen lists its keys as rows of a table, each row a
// key (its `key` member) and what it does, and looks the key it got up in that table. A new
// key is a new row.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace hord {

// The row of `key`, or null when the table has none.
template <class Rows>
auto FindKey(const Rows& rows, uint8_t key) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// A row of a screen's keys: the key, what it does to what the screen works on, and the words
// the screen's key help gives it (none for a key the help leaves out). A row without an action
// leaves the screen.
template <class... Objects>
struct KeyAction {
  uint8_t key;
  void (*act)(Objects&... objects);
  std::string_view help = {};
};

// Does what the table binds `key` to; false for a row that leaves. A key without a row does
// nothing.
template <class Rows, class... Objects>
bool DoKey(const Rows& rows, uint8_t key, Objects&... objects) {
  const auto* row = FindKey(rows, key);
  if (row == nullptr) return true;
  if (row->act == nullptr) return false;
  row->act(objects...);
  return true;
}

// The keys of the table, in its order: the letters a question takes.
template <class Rows>
std::string KeysOf(const Rows& rows) {
  std::string keys;
  for (const auto& row : rows) keys += static_cast<char>(row.key);
  return keys;
}

}  // namespace hord
