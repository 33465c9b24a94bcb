/*
 * Instantiates the engine for a std::function comparison, called indirectly each time;
 * SortElementsBy lets the compiler inline the caller's own.
 */
#include "sort/sort_engine.h"

namespace hord {

SortResult SortElements(uint16_t element_limit, uint16_t element_size, const SortFeedRoutine& feed,
                        const SortLessThanRoutine& less_than, const SortDrainRoutine& drain,
                        std::pmr::memory_resource* heap) {
  return SortElementsBy(element_limit, element_size, feed, less_than, drain, heap);
}

}  // namespace hord
