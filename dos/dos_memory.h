// Large memory blocks for the record stream's buffer, taken the way DOS memory was: in whole
// paragraphs of 16 bytes, zero-filled, and OutOfMemory (exit code 99) when none is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/out_of_memory.h"

namespace hord {

// Where blocks come from: the host's heap, or a smaller one for a test of a refused block.
// It answers nullptr to refuse; what it gives must be freeable with std::free.
using BlockAllocator = void* (*)(size_t bytes);

// A zero-filled block of at least `size` bytes (whole paragraphs). When the memory is not
// there, throws OutOfMemory with the lines "dos_getmem: Can't allocate N bytes." and "Largest
// available block is M bytes.".
uint8_t* AllocBlock(uint32_t size, BlockAllocator allocate = &std::malloc);
// Frees the block (when there is one) and sets the pointer to none.
void FreeBlock(uint8_t*& block);

}  // namespace hord
