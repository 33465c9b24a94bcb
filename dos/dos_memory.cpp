#include "dos/dos_memory.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace hord {
namespace {

constexpr uint64_t kParagraph = 16;

// The largest block below `refused` bytes that the allocator would give now, in paragraphs,
// found by halving: the figure the old message reported.
uint64_t LargestAvailable(uint64_t refused, BlockAllocator allocate) {
  uint64_t low = 0, high = refused / kParagraph;  // low paragraphs can be had, high cannot
  while (high - low > 1) {
    uint64_t middle = low + (high - low) / 2;
    void* probe = allocate(static_cast<size_t>(middle * kParagraph));
    if (probe != nullptr) {
      std::free(probe);
      low = middle;
    } else {
      high = middle;
    }
  }
  return low * kParagraph;
}

}  // namespace

uint8_t* AllocBlock(uint32_t size, BlockAllocator allocate) {
  uint64_t bytes = (static_cast<uint64_t>(size) + kParagraph - 1) / kParagraph * kParagraph;
  void* block = allocate(static_cast<size_t>(bytes == 0 ? kParagraph : bytes));
  if (block == nullptr) {
    throw OutOfMemory("\r\ndos_getmem: Can't allocate " + std::to_string(size) + " bytes.\r\n" +
                      "Largest available block is " +
                      std::to_string(LargestAvailable(bytes, allocate)) + " bytes.\r\n");
  }
  std::memset(block, 0, static_cast<size_t>(bytes));
  return static_cast<uint8_t*>(block);
}

void FreeBlock(uint8_t*& block) {
  std::free(block);
  block = nullptr;
}

}  // namespace hord
