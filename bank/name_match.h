// Account names typed on this host (on a command line, in a text file) found among stored names.
// A typed name finds a stored one in three steps, the closest first:
//   1. exactly: the typed text in code page 437, byte for byte;
//   2. as the account editor's F2 takes what the operator types: a to z upper-cased, nothing else;
//   3. with case ignored: a to z and code page 437's letter pairs (Ç ç, Ä ä, Å å, É é, Æ æ,
//      Ö ö, Ü ü, Ñ ñ) taken as one.
// Matches are of the whole name. A deleted record (name "*") is no account and is never found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hord {

// How a typed name found a stored one, the closest step first.
enum class NameStep { kNone, kExact, kUpperCased, kCaseIgnored };

// The name as F2 searches for it: a to z upper-cased.
std::string UpperCasedName(std::string_view cp437);
// The name with every letter of a pair in its capital form, so that two names equal with case
// ignored fold to the same bytes.
std::string FoldedName(std::string_view cp437);
// One byte as `FoldedName` folds it.
uint8_t FoldedChar(uint8_t byte);

class TypedName {
 public:
  // `typed_in_cp437` when the text already is code page 437 (the --cp437 start-up option), else
  // it is read as UTF-8.
  TypedName(std::string_view typed, bool typed_in_cp437);

  // The typed text in code page 437, as it is compared in step 1 and as messages show it.
  const std::string& cp437() const { return exact_; }
  const std::string& upper_cased() const { return upper_; }
  const std::string& folded() const { return folded_; }

  NameStep Match(std::string_view stored_name) const;

 private:
  std::string exact_;
  std::string upper_;
  std::string folded_;
};

// The account a typed name means among the records offered to it in turn. An exact match
// decides; otherwise every record the name finds must hold one stored name (copies of one
// account), and two or more different stored names leave the name ambiguous.
class NameLookup {
 public:
  struct Candidate {
    std::string stored_name;
    NameStep step = NameStep::kNone;  // the closest step that found it
    std::vector<int64_t> records;     // in the order offered
  };
  enum class Outcome { kNone, kFound, kAmbiguous };

  explicit NameLookup(TypedName name) : name_(std::move(name)) {}

  // One record's stored name; deleted records are passed over.
  void Offer(std::string_view stored_name, int64_t record);

  Outcome outcome() const;
  // The account found (valid for kFound).
  const Candidate& found() const;
  // Every different stored name the typed name found, in the order first offered.
  const std::vector<Candidate>& candidates() const { return candidates_; }

 private:
  TypedName name_;
  std::vector<Candidate> candidates_;
  int exact_ = -1;  // index of the exact candidate, if any
};

}  // namespace hord
