// The engine behind `SortElements`, a template on its less-than routine, so that a caller whose
// comparisons are most of its work has them compiled in rather than called through a pointer.
// Include sort/sort_engine.h, not this.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <utility>

namespace hord::sort_engine_core {

inline constexpr uint32_t kSlotsPerPage = 4096;
inline constexpr uint16_t kLargestLimit = 65'535;
inline constexpr size_t kCountedStringRoom = 256;
inline constexpr size_t kSmallestBlockElement = 5;

// A reference to the element's own block, or the bytes of a small element.
union Slot {
  const uint8_t* block;
  std::array<uint8_t, 4> bytes;
};

// The pivot position's random part. The generator starts from the same seed on every call, so
// one input always gets the same pivots.
class PivotGenerator {
 public:
  uint16_t Below(uint16_t bound) {  // 0 <= r < bound, 0 for a bound of 0
    seed_ = seed_ * 134'775'813u + 1u;
    return static_cast<uint16_t>((static_cast<uint64_t>(seed_) * bound) >> 32);
  }

 private:
  uint32_t seed_ = 0;
};

template <typename LessThan>
class Engine final : public SortSession {
 public:
  Engine(uint16_t element_limit, uint16_t element_size, const LessThan& less_than,
         std::pmr::memory_resource* heap)
      : element_size_(element_size),
        inline_(element_size >= 1 && element_size < kSmallestBlockElement),
        limit_(static_cast<uint16_t>((element_limit == 0 ? kLargestLimit : element_limit) - 1)),
        less_than_(less_than),
        arena_(heap) {}

  // The pivot buffer and the slot table for the whole limit, zero-filled.
  void TakeTables() {
    pivot_ = static_cast<uint8_t*>(
        arena_.allocate(element_size_ == kSortCountedStrings ? kCountedStringRoom : element_size_));
    page_count_ = (uint32_t{limit_} + 1 + kSlotsPerPage - 1) / kSlotsPerPage;
    pages_ = static_cast<Slot**>(arena_.allocate(sizeof(Slot*) * page_count_, alignof(Slot*)));
    for (uint32_t p = 0; p < page_count_; ++p) {
      pages_[p] = static_cast<Slot*>(arena_.allocate(sizeof(Slot) * kSlotsPerPage, alignof(Slot)));
      std::memset(pages_[p], 0, sizeof(Slot) * kSlotsPerPage);
    }
  }

  void Feed(const SortFeedRoutine& feed) {
    phase_ = Phase::kFeeding;
    feed(*this);
    phase_ = Phase::kIdle;
  }

  void Drain(const SortDrainRoutine& drain) {
    limit_ = count_;
    count_ = 0;
    phase_ = Phase::kDraining;
    drain(*this);
    phase_ = Phase::kIdle;
  }

  bool SortAdd(const void* element) override {
    if (phase_ != Phase::kFeeding) return false;
    if (count_ > limit_) {
      error_ = kSortTooMany;
      return false;
    }
    Slot& slot = SlotAt(count_);
    if (inline_) {
      std::memcpy(slot.bytes.data(), element, element_size_);
    } else {
      size_t size = ElementSize(element);
      try {
        uint8_t* block = static_cast<uint8_t*>(arena_.allocate(size, 1));
        std::memcpy(block, element, size);
        slot.block = block;
      } catch (const std::bad_alloc&) {
        error_ = kSortOutOfMemory;
        return false;
      }
    }
    ++count_;
    return true;
  }

  bool SortGet(void* element) override {
    if (phase_ != Phase::kDraining || count_ >= limit_) return false;
    const uint8_t* stored = ElementAt(count_);
    std::memcpy(element, stored, ElementSize(stored));
    ++count_;
    return true;
  }

  // Quicksort with Hoare's partition over slots 0 to count - 1, without recursion: the larger
  // part of every partition is pushed and the smaller one sorted next, so 20 pairs are room
  // enough for 65,535 elements (16 at most).
  void Sort() {
    struct Part {
      uint16_t low;
      uint16_t high;
    };
    std::array<Part, 20> stack;
    size_t depth = 0;
    stack[depth++] = {0, static_cast<uint16_t>(count_ - 1)};
    PivotGenerator random;
    while (depth > 0) {
      auto [low, high] = stack[--depth];
      do {
        uint16_t p = static_cast<uint16_t>(low + random.Below(static_cast<uint16_t>(high - low)));
        const uint8_t* pivot_element = ElementAt(p);
        std::memcpy(pivot_, pivot_element, ElementSize(pivot_element));
        uint16_t i = low;
        uint16_t j = high;
        do {
          // A strict ordering stops both scans inside [low, high]; the bounds keep any other
          // ordering from reading past the table.
          while (less_than_(ElementAt(i), pivot_) && i != high) ++i;
          while (less_than_(pivot_, ElementAt(j)) && j != low) --j;
          if (i <= j) {
            if (i != j) std::swap(SlotAt(i), SlotAt(j));
            if (i != kLargestLimit) ++i;
            if (j != 0) --j;
          }
        } while (i <= j);
        if (static_cast<uint16_t>(j - low) < static_cast<uint16_t>(high - i)) {
          if (i < high) stack[depth++] = {i, high};
          high = j;
        } else {
          if (low < j) stack[depth++] = {low, j};
          low = i;
        }
      } while (low < high);
    }
  }

  uint16_t count() const { return count_; }
  SortResult error() const { return error_; }

 private:
  enum class Phase { kIdle, kFeeding, kDraining };

  Slot& SlotAt(uint16_t index) { return pages_[index / kSlotsPerPage][index % kSlotsPerPage]; }
  const uint8_t* ElementAt(uint16_t index) {
    Slot& slot = SlotAt(index);
    return inline_ ? slot.bytes.data() : slot.block;
  }
  size_t ElementSize(const void* element) const {
    if (element_size_ != kSortCountedStrings) return element_size_;
    return size_t{*static_cast<const uint8_t*>(element)} + 1;
  }

  const uint16_t element_size_;
  const bool inline_;
  uint16_t limit_;  // feeding: the highest index that may be filled; draining: the count
  uint16_t count_ = 0;
  SortResult error_ = kSortDone;
  Phase phase_ = Phase::kIdle;
  const LessThan& less_than_;
  std::pmr::monotonic_buffer_resource arena_;  // gives every block back when the call ends
  uint8_t* pivot_ = nullptr;
  Slot** pages_ = nullptr;
  uint32_t page_count_ = 0;
};

}  // namespace hord::sort_engine_core

namespace hord {

template <typename LessThan>
SortResult SortElementsBy(uint16_t element_limit, uint16_t element_size,
                          const SortFeedRoutine& feed, const LessThan& less_than,
                          const SortDrainRoutine& drain, std::pmr::memory_resource* heap) {
  sort_engine_core::Engine<LessThan> engine(element_limit, element_size, less_than, heap);
  try {
    engine.TakeTables();
  } catch (const std::bad_alloc&) {
    return kSortOutOfMemory;
  }
  engine.Feed(feed);
  if (engine.error() == kSortDone && engine.count() > 0) engine.Sort();
  if (engine.error() == kSortDone) engine.Drain(drain);
  return engine.error();
}

}  // namespace hord
