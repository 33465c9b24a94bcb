#include "list/name_index.h"

#include <algorithm>
#include <cstring>

#include "bank/data_bank.h"
#include "dos/strings.h"

namespace hord {
namespace {

// Twice the most names a bank holds, so the table is at most half full and never grows.
constexpr int kSlotBits = 16;
static_assert(DataBank::kMaxRecords * 2 <= (1 << kSlotBits));
static_assert(DataBank::kMaxRecords <= INT16_MAX);  // record numbers and spelling indexes
constexpr uint32_t kIndexBits = (1u << kSlotBits) - 1;

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x80 * kEveryByte;

uint64_t HashOf(const NameIndex::Key& key) {
  uint64_t bits = key[0] + key[1] * 0x9E3779B97F4A7C15ull + key[2] * 0xC2B2AE3D27D4EB4Full +
                  key[3] * 0x165667B19E3779F9ull;
  // Every bit of the sum reaches the top bits the slot and its tag are taken from.
  bits ^= bits >> 33;
  bits *= 0xFF51AFD7ED558CCDull;
  return bits ^ (bits >> 29);
}

// Hash bits other than the slot's own (its top bits), beside the index in the slot's top half.
uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 16) & ~kIndexBits; }

// Eight bytes upper-cased, as `UpperChar` does each.
uint64_t UpperWord(uint64_t word) {
  if ((word & kHighBits) == 0) {
    // In ASCII only a-z change. Each sum below stays inside its byte: the high bit of a byte
    // says it is at least 'a' (or above 'z').
    const uint64_t from_a = word + (0x80 - 'a') * kEveryByte;
    const uint64_t after_z = word + (0x80 - 'z' - 1) * kEveryByte;
    return word - ((from_a & ~after_z & kHighBits) >> 2);  // 0x80 >> 2 is 'a' - 'A'
  }
  uint8_t bytes[8];
  std::memcpy(bytes, &word, 8);
  for (uint8_t& byte : bytes) byte = UpperChar(byte);
  std::memcpy(&word, bytes, 8);
  return word;
}

}  // namespace

NameIndex::Key NameIndex::KeyOf(const AccountRecord& record) {
  static_assert(sizeof(Key) <= AccountRecord::kSize);
  // For each length, the bytes of a key that stay: the length byte and that many more.
  static const std::array<Key, AccountRecord::kNameCapacity + 1> kKept = [] {
    std::array<Key, AccountRecord::kNameCapacity + 1> kept{};
    for (size_t length = 0; length < kept.size(); ++length) {
      std::array<uint8_t, sizeof(Key)> bytes{};
      std::fill_n(bytes.begin(), length + 1, 0xFF);
      std::memcpy(kept[length].data(), bytes.data(), sizeof(Key));
    }
    return kept;
  }();
  const size_t length = record.NameView().size();
  Key key;
  std::memcpy(key.data(), record.bytes().data(), sizeof key);
  for (size_t word = 0; word < key.size(); ++word) key[word] &= kKept[length][word];
  key[0] = (key[0] & ~uint64_t{0xFF}) | length;
  return key;
}

NameIndex::Key NameIndex::Upper(const Key& key) {
  return {UpperWord(key[0]), UpperWord(key[1]), UpperWord(key[2]), UpperWord(key[3])};
}

NameIndex::Key NameIndex::Spelling::exact() const {
  Key key{};
  std::memcpy(key.data(), bytes.data(), kKeyBytes);
  return key;
}

NameIndex::NameIndex() : slots_(size_t{1} << kSlotBits, 0) {
  spellings_.reserve(DataBank::kMaxRecords);  // pages are only touched as names arrive
}

uint32_t& NameIndex::SlotOf(const Key& folded, uint64_t hash) {
  const uint32_t tag = TagOf(hash);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash >> (64 - kSlotBits);; at = (at + 1) & mask) {
    uint32_t& slot = slots_[at];
    if (slot == 0) return slot;
    if ((slot & ~kIndexBits) == tag &&
        Upper(spellings_[(slot & kIndexBits) - 1].exact()) == folded) {
      return slot;
    }
  }
}

int32_t NameIndex::FirstOfSpelling(int32_t head, const Key& exact, int32_t added) {
  for (int32_t at = head;; at = spellings_[at].next) {
    if (spellings_[at].exact() == exact) return spellings_[at].first;
    if (spellings_[at].next < 0) {
      spellings_[at].next = static_cast<int16_t>(added);
      return 0;
    }
  }
}

NameSeen NameIndex::Note(const AccountRecord& record, int32_t number) {
  const Key exact = KeyOf(record);
  const Key folded = Upper(exact);
  const int32_t added = static_cast<int32_t>(spellings_.size());
  const uint64_t hash = HashOf(folded);
  uint32_t& slot = SlotOf(folded, hash);
  int32_t exact_first = 0, folded_first = 0;
  if (slot == 0) {
    slot = TagOf(hash) | static_cast<uint32_t>(added + 1);
  } else {
    const int32_t head = static_cast<int32_t>(slot & kIndexBits) - 1;
    folded_first = spellings_[head].first;
    exact_first = FirstOfSpelling(head, exact, added);
  }
  if (exact_first == 0) {
    Spelling& spelling = spellings_.emplace_back();
    std::memcpy(spelling.bytes.data(), exact.data(), kKeyBytes);
    spelling.first = static_cast<int16_t>(number);
    spelling.next = -1;
  }
  return {exact_first, folded_first, folded != exact};
}

}  // namespace hord
