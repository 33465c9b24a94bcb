/*
 * Compares a typed account name with stored ones and gathers the records it means. A `TypedName`
 * works out its exact, upper-cased and folded forms once, and `Match` tries them from strictest to
 * loosest. `NameLookup` groups the offered records by stored name; `found` may be called only once
 * `outcome` gives kFound.
 */
#include "bank/name_match.h"

#include <array>
#include <cassert>

#include "dos/strings.h"
#include "platform/cp437.h"

namespace hord {
namespace {

// Each small letter's capital; every other byte maps to itself.
constexpr std::array<uint8_t, 256> MakeCapitals() {
  std::array<uint8_t, 256> capitals{};
  for (int c = 0; c < 256; ++c) capitals[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) capitals[c] = static_cast<uint8_t>(c - 'a' + 'A');
  constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kPairs = {{
      {0x80, 0x87},  // Ç ç
      {0x8E, 0x84},  // Ä ä
      {0x8F, 0x86},  // Å å
      {0x90, 0x82},  // É é
      {0x92, 0x91},  // Æ æ
      {0x99, 0x94},  // Ö ö
      {0x9A, 0x81},  // Ü ü
      {0xA5, 0xA4},  // Ñ ñ
  }};
  // Only the small letter's slot is written, so capitals still map to themselves and folding twice
  // changes nothing.
  for (auto [capital, small] : kPairs) capitals[small] = capital;
  return capitals;
}

constexpr std::array<uint8_t, 256> kCapitals = MakeCapitals();

}  // namespace

std::string UpperCasedName(std::string_view cp437) {
  std::string name(cp437);
  UpperCase(name);
  return name;
}

uint8_t FoldedChar(uint8_t byte) { return kCapitals[byte]; }

std::string FoldedName(std::string_view cp437) {
  std::string name(cp437);
  for (char& c : name) c = static_cast<char>(FoldedChar(static_cast<uint8_t>(c)));
  return name;
}

// The other two forms are built from `exact_`, which must therefore stay declared first.
TypedName::TypedName(std::string_view typed, bool typed_in_cp437)
    : exact_(typed_in_cp437 ? std::string(typed) : Utf8ToCp437(typed)),
      upper_(UpperCasedName(exact_)),
      folded_(FoldedName(exact_)) {}

NameStep TypedName::Match(std::string_view stored_name) const {
  // Folding works byte for byte, so names of different length cannot match; equal sizes also keep
  // `folded_[i]` in range.
  if (stored_name.size() != exact_.size() || stored_name == "*") return NameStep::kNone;
  if (stored_name == exact_) return NameStep::kExact;
  if (stored_name == upper_) return NameStep::kUpperCased;
  for (size_t i = 0; i < stored_name.size(); ++i) {
    if (FoldedChar(static_cast<uint8_t>(stored_name[i])) != static_cast<uint8_t>(folded_[i])) {
      return NameStep::kNone;
    }
  }
  return NameStep::kCaseIgnored;
}

void NameLookup::Offer(std::string_view stored_name, int64_t record) {
  const NameStep step = name_.Match(stored_name);
  if (step == NameStep::kNone) return;
  for (Candidate& candidate : candidates_) {
    if (candidate.stored_name == stored_name) {
      candidate.records.push_back(record);
      return;
    }
  }
  // Taken before the push, the size is the new candidate's index.
  if (step == NameStep::kExact) exact_ = static_cast<int>(candidates_.size());
  candidates_.push_back({std::string(stored_name), step, {record}});
}

NameLookup::Outcome NameLookup::outcome() const {
  // With "BOB" and "Bob" stored, typing "Bob" finds the exact one, while "bob" finds both and is
  // ambiguous.
  if (exact_ >= 0 || candidates_.size() == 1) return Outcome::kFound;
  return candidates_.empty() ? Outcome::kNone : Outcome::kAmbiguous;
}

const NameLookup::Candidate& NameLookup::found() const {
  assert(outcome() == Outcome::kFound);
  return candidates_[exact_ >= 0 ? exact_ : 0];
}

}  // namespace hord
