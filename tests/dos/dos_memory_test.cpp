#include "dos/dos_memory.h"

#include <cstdlib>
#include <cstring>

#include "tests/support/layer_fixture.h"

namespace hord {
namespace {

size_t last_request = 0;

// Gives dirty memory, so the test sees the block being zeroed.
void* DirtyAllocator(size_t bytes) {
  last_request = bytes;
  void* block = std::malloc(bytes);
  std::memset(block, 0xA5, bytes);
  return block;
}

// Refuses anything above 4,000 bytes.
void* SmallHeap(size_t bytes) { return bytes > 4000 ? nullptr : std::malloc(bytes); }

// Sizes round up to the next multiple of 16: 6900 needs 432 paragraphs, which is 6912 bytes.
TEST(DosMemoryTest, TakesWholeParagraphsZeroFilled) {
  struct Case {
    uint32_t size;
    size_t paragraphs_bytes;
  } cases[] = {{1, 16}, {16, 16}, {17, 32}, {6900, 6912}, {65024, 65024}};
  for (const Case& c : cases) {
    uint8_t* block = AllocBlock(c.size, &DirtyAllocator);
    EXPECT_EQ(last_request, c.paragraphs_bytes) << c.size;
    for (uint32_t i = 0; i < c.size; ++i) ASSERT_EQ(block[i], 0) << i;
    FreeBlock(block);
    // `FreeBlock` takes the pointer by reference and clears it.
    EXPECT_EQ(block, nullptr);
  }
  uint8_t* none = nullptr;
  FreeBlock(none);  // freeing nothing is allowed
  EXPECT_EQ(none, nullptr);
}

TEST(DosMemoryTest, RefusedBlockIsOutOfMemoryWithTheLargestBlockThere) {
  try {
    // `AllocBlock` is given nothing but the function, so the 4000 in the message has to come from
    // asking it for smaller sizes.
    AllocBlock(6900, &SmallHeap);
    ADD_FAILURE() << "the block was given";
  } catch (const OutOfMemory& out_of_memory) {
    EXPECT_STREQ(out_of_memory.what(),
                 "\r\ndos_getmem: Can't allocate 6900 bytes.\r\n"
                 "Largest available block is 4000 bytes.\r\n");
  }
}

}  // namespace
}  // namespace hord
