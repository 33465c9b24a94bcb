// The names of a data bank as the check meets them, record by record: for each name, the
// first earlier record holding it as spelt and the first holding it up to case, as the
// account editor's search (which upper-cases what is typed) would confuse them.
//
// A full bank is 32,767 names, and the check looks every one up: the table of upper-cased
// names is a quarter megabyte of 32-bit slots, each with hash bits beside its index, so a
// lookup stays in the processor's cache and reads a stored name only when the bits match.
// Names are handled as four 64-bit words, upper-cased eight letters at a time.
#pragma once

#include <array>
#include <cstdint>

#include "bank/account_record.h"

namespace hord {

struct NameSeen {
  int32_t exact_first = 0;   // record number, 0 for none
  int32_t folded_first = 0;  // the first record holding any spelling of it, 0 for none
};

class NameIndex {
 public:
  // A name as a flat key: its length byte (at most 25), its bytes, zeros after them.
  using Key = std::array<uint64_t, 4>;
  static Key KeyOf(const AccountRecord& record);
  static Key Upper(const Key& key);

  // A name's keys and hash, worked out ahead so its slot can be fetched before it is wanted.
  struct Prepared {
    Key exact;
    Key folded;
    uint64_t hash;
  };
  static Prepared Prepare(const AccountRecord& record);

  NameIndex();
  ~NameIndex();
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;
  // Fills in at once the pages the table and the spellings of `records` names will use: one
  // call instead of a fault for each page as names arrive.
  void Reserve(int32_t records);
  // Starts bringing the slot of `name` into the cache.
  void Prefetch(const Prepared& name) const;
  // The name of `record`, number `number`; numbers come in rising order.
  NameSeen Note(const AccountRecord& record, int32_t number) {
    return Note(Prepare(record), number);
  }
  NameSeen Note(const Prepared& name, int32_t number);

 private:
  // One spelling: its key's bytes (those past the length byte and 25 more are zero), the first
  // record holding it, and the next spelling of the same upper-cased name (an index into
  // `spellings_`, -1 for none). The first spelling of a name heads it. 30 bytes: a full bank's
  // spellings are the check's largest memory, and every page of it is a fault to fill.
  static constexpr size_t kKeyBytes = AccountRecord::kNameCapacity + 1;
  struct Spelling {
    std::array<uint8_t, kKeyBytes> bytes;
    int16_t first;
    int16_t next;
    Key exact() const;
  };

  // The slot holding the head of `folded` (hashed to `hash`), or the free slot where it goes.
  uint32_t& SlotOf(const Key& folded, uint64_t hash);
  // The first record of spelling `exact` in the chain from `head`, or 0 after linking a new
  // spelling, to be stored at `added`, to its end.
  int32_t FirstOfSpelling(int32_t head, const Key& exact, int32_t added);

  // One mapping holds the slots, then room for a full bank's spellings.
  void* region_ = nullptr;
  size_t region_bytes_ = 0;
  uint32_t* slots_ = nullptr;  // hash bits | head index + 1; 0 for free
  Spelling* spellings_ = nullptr;
  int32_t spelling_count_ = 0;
};

}  // namespace hord
