// Large memory blocks for the record stream's buffer, taken the way DOS memory was: in whole
// paragraphs of 16 bytes, zero-filled, and OutOfMemory (exit code 99) when none is left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/out_of_memory.h"

namespace hord {

// A zero-filled block of at least `size` bytes (whole paragraphs). When the memory is not
// there, throws OutOfMemory with the lines "dos_getmem: Can't allocate N bytes." and "Largest
// available block is M bytes.".
uint8_t* AllocBlock(uint32_t size);
// Frees the block (when there is one) and sets the pointer to none.
void FreeBlock(uint8_t*& block);

// Puts another allocator in place of the host's for the lifetime of this object, for tests of
// a refused allocation. The allocator answers nullptr to refuse; what it gives must be freeable
// with std::free.
class ScopedBlockAllocator {
 public:
  using Allocate = void* (*)(size_t bytes);
  explicit ScopedBlockAllocator(Allocate allocate);
  ~ScopedBlockAllocator();
  ScopedBlockAllocator(const ScopedBlockAllocator&) = delete;
  ScopedBlockAllocator& operator=(const ScopedBlockAllocator&) = delete;

 private:
  Allocate previous_;
};

}  // namespace hord
