#include "list/name_index.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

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
  constexpr size_t kNameAt = FieldOf(AccountField::kName).offset;
  static_assert(kNameAt + sizeof(Key) <= AccountRecord::kSize);
  std::memcpy(key.data(), record.bytes().data() + kNameAt, sizeof key);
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

NameIndex::Prepared NameIndex::Prepare(const AccountRecord& record) {
  Prepared name;
  name.exact = KeyOf(record);
  name.folded = Upper(name.exact);
  name.hash = HashOf(name.folded);
  return name;
}

constexpr size_t kSlotBytes = (size_t{1} << kSlotBits) * sizeof(uint32_t);

// The mapping starts on a huge page boundary, so a full bank's table can be one huge page.
constexpr size_t kHugePage = size_t{2} << 20;

NameIndex::NameIndex() {
  static_assert(std::is_trivially_copyable_v<Spelling>);
  static_assert(kSlotBytes % alignof(Spelling) == 0);
  static_assert(kSlotBytes + DataBank::kMaxRecords * sizeof(Spelling) <= kHugePage);
  region_bytes_ = kHugePage;  // whole, or the kernel will not back it with a huge page
  // Fresh anonymous pages read as zero: every slot starts free, and no page is touched yet.
  const size_t mapped = region_bytes_ + kHugePage;
  void* const map =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  uint8_t* const start = static_cast<uint8_t*>(map);
  uint8_t* const aligned = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1));
  if (aligned != start) ::munmap(start, aligned - start);
  const size_t after = mapped - (aligned - start) - region_bytes_;
  if (after > 0) ::munmap(aligned + region_bytes_, after);
  region_ = aligned;
  slots_ = reinterpret_cast<uint32_t*>(aligned);
  spellings_ = reinterpret_cast<Spelling*>(aligned + kSlotBytes);
}

NameIndex::~NameIndex() { ::munmap(region_, region_bytes_); }

void NameIndex::Reserve(int32_t records) {
  const size_t count = static_cast<size_t>(std::clamp<int32_t>(records, 0, DataBank::kMaxRecords));
  const size_t bytes = kSlotBytes + count * sizeof(Spelling);
  // Only hints: where the kernel lacks them, the pages still fault in one by one.
  // Past half a huge page, one huge page costs less than filling in the small ones.
  if (bytes >= kHugePage / 2) ::madvise(region_, region_bytes_, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(region_, bytes, MADV_POPULATE_WRITE);
#endif
}

void NameIndex::Prefetch(const Prepared& name) const {
  __builtin_prefetch(&slots_[name.hash >> (64 - kSlotBits)]);
}

uint32_t& NameIndex::SlotOf(const Key& folded, uint64_t hash) {
  const uint32_t tag = TagOf(hash);
  const size_t mask = (size_t{1} << kSlotBits) - 1;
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

NameSeen NameIndex::Note(const Prepared& name, int32_t number) {
  const Key& exact = name.exact;
  const Key& folded = name.folded;
  const int32_t added = spelling_count_;
  const uint64_t hash = name.hash;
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
    Spelling& spelling = spellings_[spelling_count_++];
    std::memcpy(spelling.bytes.data(), exact.data(), kKeyBytes);
    spelling.first = static_cast<int16_t>(number);
    spelling.next = -1;
  }
  return {exact_first, folded_first};
}

}  // namespace hord
