/*
 * Checks a memory sort that works through callbacks: one feeds elements in with SortAdd, one
 * compares two of them, and one takes them out in order with SortGet. StringSort drives it with
 * counted strings and records which callbacks ran, while SortFixed does the same job for plain
 * values of a fixed size. LimitedHeap supplies the memory, so a test can make it run out and see
 * whether it was all given back. The phases come in a fixed order, and a sort that fails while
 * feeding does not reach the drain.
 */
#include "sort/sort_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace hord {
namespace {

// A heap that can be told how much it may hand out, and that counts what is still taken.
class LimitedHeap : public std::pmr::memory_resource {
 public:
  explicit LimitedHeap(size_t limit = SIZE_MAX) : limit_(limit) {}
  size_t in_use() const { return in_use_; }
  size_t peak() const { return peak_; }

 private:
  void* do_allocate(size_t bytes, size_t alignment) override {
    // in_use_ does not pass limit_, so the subtraction cannot wrap, as in_use_ + bytes could for a
    // huge request. With a limit of 100 and 60 in use, a request for 41 is refused.
    if (bytes > limit_ - in_use_) throw std::bad_alloc();
    in_use_ += bytes;
    peak_ = std::max(peak_, in_use_);
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void* p, size_t bytes, size_t alignment) override {
    in_use_ -= bytes;
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

  size_t limit_;
  size_t in_use_ = 0;
  size_t peak_ = 0;
};

// Sorts counted strings, recording what the engine called and in which phase.
struct StringSort {
  std::vector<std::string> input;
  std::vector<std::string> output;
  int feeds = 0;
  int drains = 0;
  int comparisons = 0;
  int comparisons_outside_sort = 0;
  bool in_feed_or_drain = false;
  bool last_add_result = true;

  SortResult Run(uint16_t limit,
                 std::pmr::memory_resource* heap = std::pmr::new_delete_resource()) {
    return SortElements(
        limit, kSortCountedStrings,
        [&](SortSession& session) {
          ++feeds;
          in_feed_or_drain = true;
          for (const std::string& s : input) {
            // Holds a length byte and up to 255 characters: AB becomes 2, 'A', 'B'. The buffer is
            // filled anew for each string, so the engine has to copy what it is given.
            uint8_t element[256];
            element[0] = static_cast<uint8_t>(s.size());
            std::memcpy(element + 1, s.data(), s.size());
            last_add_result = session.SortAdd(element);
            if (!last_add_result) break;
          }
          in_feed_or_drain = false;
        },
        [&](const void* a, const void* b) {
          ++comparisons;
          if (in_feed_or_drain) ++comparisons_outside_sort;
          // std::string compares its characters as unsigned bytes, so 0xFF sorts after 'B'.
          return Text(a) < Text(b);
        },
        [&](SortSession& session) {
          ++drains;
          in_feed_or_drain = true;
          uint8_t element[256];
          while (session.SortGet(element)) output.push_back(Text(element));
          in_feed_or_drain = false;
        },
        heap);
  }

  static std::string Text(const void* element) {
    const uint8_t* bytes = static_cast<const uint8_t*>(element);
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  }
};

TEST(SortEngineTest, ZeroElementsFeedAndDrainButNeverCompare) {
  StringSort sort;
  EXPECT_EQ(sort.Run(2000), kSortDone);
  EXPECT_EQ(sort.feeds, 1);
  EXPECT_EQ(sort.drains, 1);
  EXPECT_EQ(sort.comparisons, 0);
  EXPECT_TRUE(sort.output.empty());
}

TEST(SortEngineTest, OneElementRunsOnePartitionStep) {
  StringSort sort;
  sort.input = {"ALONE~0"};
  EXPECT_EQ(sort.Run(2000), kSortDone);
  // Even a lone element is compared twice, which fits a partition step that tests it against
  // itself once from each side. An engine that skipped the sort for one element would fail here.
  EXPECT_EQ(sort.comparisons, 2);
  EXPECT_EQ(sort.output, sort.input);
}

TEST(SortEngineTest, OneElementTooManyFailsWithoutDraining) {
  StringSort sort;
  for (int i = 0; i < 2001; ++i) sort.input.push_back(std::to_string(i));
  // The 2001st add is refused, and that fails the whole sort: the 2000 elements already taken are
  // neither compared nor drained. The next run shows that exactly 2000 still fit.
  EXPECT_EQ(sort.Run(2000), kSortTooMany);
  EXPECT_FALSE(sort.last_add_result);
  EXPECT_EQ(sort.drains, 0);
  EXPECT_EQ(sort.comparisons, 0);

  StringSort exactly;
  exactly.input.assign(sort.input.begin(), sort.input.begin() + 2000);
  EXPECT_EQ(exactly.Run(2000), kSortDone);
  EXPECT_EQ(exactly.output.size(), 2000u);
}

TEST(SortEngineTest, StringsOfLengthZeroAndFullComeBackByteForByte) {
  StringSort sort;
  std::string longest(255, '\0');
  // The bytes run from 255 down to 1. Starting with the highest byte, this string sorts last,
  // after the empty one, the one that begins with a zero byte, and B.
  for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<char>(255 - i);
  sort.input = {longest, "", std::string("\0\xFF", 2), "B"};
  EXPECT_EQ(sort.Run(10), kSortDone);
  std::vector<std::string> expected = sort.input;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sort.output, expected);
  EXPECT_EQ(sort.comparisons_outside_sort, 0);
}

TEST(SortEngineTest, SortedReversedAndEqualInputs) {
  std::vector<std::string> ascending;
  for (int i = 0; i < 20000; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", i);
    ascending.push_back(text);
  }
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  std::vector<std::string> equal(20000, "SAME");
  std::vector<std::string> organ_pipe(ascending.begin(), ascending.begin() + 10000);
  // descending[10000] is 009999, so this input climbs from 0 to 9999 and falls back to 0, with
  // each value in it twice.
  organ_pipe.insert(organ_pipe.end(), descending.begin() + 10000, descending.end());
  for (const auto* input : {&ascending, &descending, &equal, &organ_pipe}) {
    StringSort sort;
    sort.input = *input;
    ASSERT_EQ(sort.Run(0), kSortDone);
    std::vector<std::string> expected = *input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sort.output, expected);
  }
}

TEST(SortEngineTest, LargestLimitTakesSixteenPagesOrFailsBeforeFeeding) {
  LimitedHeap roomy;
  StringSort sort;
  sort.input = {"B", "A"};
  EXPECT_EQ(sort.Run(0, &roomy), kSortDone);
  // That is 65,536 pointers, or 524,288 bytes where a pointer takes 8. Two elements are enough to
  // see it, because the table is sized by the limit and not by what is fed. The 102,400 bytes of
  // the tight heap below cannot hold it, so the sort fails before the feed routine is called.
  EXPECT_GE(roomy.peak(), 16u * 4096 * sizeof(void*));

  LimitedHeap tight(100 * 1024);
  StringSort starved;
  EXPECT_EQ(starved.Run(0, &tight), kSortOutOfMemory);
  EXPECT_EQ(starved.feeds, 0);
  EXPECT_EQ(starved.drains, 0);
  EXPECT_EQ(tight.in_use(), 0u);
}

TEST(SortEngineTest, ElementBlocksThatCannotBeHadFailTheSort) {
  // These 204,800 bytes have room for the table of 4096 pointers, so feeding starts. The elements
  // need 4000 x 201 = 804,000 bytes, so an add fails partway.
  LimitedHeap heap(200 * 1024);
  StringSort sort;
  sort.input.assign(4000, std::string(200, 'x'));
  EXPECT_EQ(sort.Run(4096, &heap), kSortOutOfMemory);
  EXPECT_FALSE(sort.last_add_result);
  EXPECT_EQ(sort.feeds, 1);
  EXPECT_EQ(sort.drains, 0);
  EXPECT_EQ(heap.in_use(), 0u);  // everything given back
}

TEST(SortEngineTest, EveryBlockIsGivenBackWhenTheCallReturns) {
  LimitedHeap heap;
  StringSort sort;
  // 7919 shares no factor with 5000, so the strings are the numbers 0 to 4999, each once, in mixed
  // order.
  for (int i = 0; i < 5000; ++i) sort.input.push_back(std::to_string(i * 7919 % 5000));
  EXPECT_EQ(sort.Run(5000, &heap), kSortDone);
  // Shows that the sort did take its memory from this heap; without that, nothing left in use
  // would prove nothing.
  EXPECT_GT(heap.peak(), 0u);
  EXPECT_EQ(heap.in_use(), 0u);
}

// Small elements live in their slots, larger ones in blocks; both come back whole.
template <typename Element>
std::vector<Element> SortFixed(const std::vector<Element>& input, uint16_t limit) {
  std::vector<Element> output;
  SortResult result = SortElements(
      limit, sizeof(Element),
      [&](SortSession& session) {
        for (const Element& e : input) session.SortAdd(&e);
      },
      [](const void* a, const void* b) {
        Element x, y;
        // The values are copied out before they are compared, so the test does not depend on the
        // engine's pointers being aligned for Element.
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x < y;
      },
      [&](SortSession& session) {
        Element e;
        while (session.SortGet(&e)) output.push_back(e);
      });
  EXPECT_EQ(result, kSortDone);
  return output;
}

TEST(SortEngineTest, FixedSizeElements) {
  std::vector<uint16_t> small(9000);
  std::iota(small.begin(), small.end(), 0);
  std::reverse(small.begin(), small.end());
  std::vector<uint16_t> small_sorted = small;
  std::sort(small_sorted.begin(), small_sorted.end());
  EXPECT_EQ(SortFixed(small, 9000), small_sorted);

  std::vector<uint64_t> large;
  for (uint64_t i = 0; i < 5000; ++i) large.push_back((i * 0x9E3779B97F4A7C15ull) >> 3);
  std::vector<uint64_t> large_sorted = large;
  std::sort(large_sorted.begin(), large_sorted.end());
  EXPECT_EQ(SortFixed(large, 5000), large_sorted);

  std::vector<uint8_t> bytes = {3, 1, 2};
  EXPECT_EQ(SortFixed(bytes, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(SortEngineTest, LimitZeroHoldsExactly65535Elements) {
  std::vector<uint16_t> all(65535);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(65534 - i);
  std::vector<uint16_t> sorted = SortFixed(all, 0);
  ASSERT_EQ(sorted.size(), 65535u);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));

  int adds = 0;
  SortResult result = SortElements(
      0, 2,
      [&](SortSession& session) {
        // A limit of 0 stands for the largest size. Adding until an add is refused shows where
        // that ends: 65535 elements go in, and the next one fails the sort.
        uint16_t e = 0;
        while (session.SortAdd(&e)) ++adds;
      },
      [](const void*, const void*) { return false; }, [](SortSession&) {});
  EXPECT_EQ(result, kSortTooMany);
  EXPECT_EQ(adds, 65535);
}

TEST(SortEngineTest, AddAndGetOutsideTheirRoutinesAreRefused) {
  SortSession* kept = nullptr;
  uint8_t element[256] = {1, 'A'};
  SortResult result = SortElements(
      10, kSortCountedStrings,
      [&](SortSession& session) {
        session.SortAdd(element);
        EXPECT_FALSE(session.SortGet(element));
      },
      [](const void*, const void*) { return false; },
      [&](SortSession& session) {
        EXPECT_FALSE(session.SortAdd(element));
        kept = &session;
      });
  EXPECT_EQ(result, kSortDone);
  // The pointer is not followed, as the session need not outlive the call; it shows that the drain
  // routine ran. That routine took nothing out, and the sort still counts as done.
  EXPECT_NE(kept, nullptr);
}

}  // namespace
}  // namespace hord
