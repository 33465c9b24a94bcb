// A general in-memory sort that knows nothing of its elements.
//
// The caller gives an element limit, an element size and three routines: a feed routine that
// hands the elements in with `SortAdd`, a less-than routine, and a drain routine that takes
// them out again in order with `SortGet`. Element size 0 means counted strings (a length byte
// and that many characters), 1 to 4 small elements kept in their slot, 5 and above elements
// kept in blocks of their own. The sort moves only slots, never the elements.
//
// The slot table for the whole limit is taken before the feed routine runs; every block the
// call takes (tables, pivot, elements) comes from one arena and is given back in one step when
// the call returns. Running out of memory never stops the program while the engine runs: it
// becomes result 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory_resource>

namespace hord {

enum SortResult : uint8_t {
  kSortDone = 0,         // every element sorted and handed to the drain routine
  kSortOutOfMemory = 1,  // an allocation failed; nothing was drained
  kSortTooMany = 2,      // the feed routine offered more elements than the limit
};

// The engine as the feed and drain routines see it during one `SortElements` call.
class SortSession {
 public:
  // Valid only inside the feed routine: copies the element in. False when the limit is passed
  // (result 2) or its block cannot be had (result 1); the feed routine should stop then.
  virtual bool SortAdd(const void* element) = 0;
  // Valid only inside the drain routine: copies the next element in order into `element` (the
  // element size, or length + 1 bytes of a counted string). False when all are out.
  virtual bool SortGet(void* element) = 0;

 protected:
  ~SortSession() = default;
};

using SortFeedRoutine = std::function<void(SortSession&)>;
// True when a must come before b; must be a strict ordering. Counted strings and large
// elements are passed as the stored elements, small ones as their slot's bytes.
using SortLessThanRoutine = std::function<bool(const void* a, const void* b)>;
using SortDrainRoutine = std::function<void(SortSession&)>;

inline constexpr uint16_t kSortCountedStrings = 0;

// Calls the feed routine once; then, when nothing failed and something came in, sorts; then,
// when nothing failed, calls the drain routine once (also for zero elements). An element limit
// of 0 means 65,535. Blocks come from `heap`, which may report failure by throwing
// std::bad_alloc.
SortResult SortElements(uint16_t element_limit, uint16_t element_size, const SortFeedRoutine& feed,
                        const SortLessThanRoutine& less_than, const SortDrainRoutine& drain,
                        std::pmr::memory_resource* heap = std::pmr::new_delete_resource());

// The same, with the less-than routine any callable `bool(const void*, const void*)` that the
// compiler sees through: for a sort whose comparisons are most of its work.
template <typename LessThan>
SortResult SortElementsBy(uint16_t element_limit, uint16_t element_size,
                          const SortFeedRoutine& feed, const LessThan& less_than,
                          const SortDrainRoutine& drain,
                          std::pmr::memory_resource* heap = std::pmr::new_delete_resource());

}  // namespace hord

#include "sort/sort_engine_core.h"  // IWYU pragma: export
