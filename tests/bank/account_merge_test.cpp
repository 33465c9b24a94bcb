// The merge of an edit with the door's writes, from the three versions alone.
#include "bank/account_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/records.h"

namespace hord {
namespace {

using testing::Account;
constexpr AccountField kTime = AccountField::kTimeBalance;

AccountFieldSet Own(std::initializer_list<AccountField> fields) {
  AccountFieldSet own;
  for (AccountField field : fields) own.set(static_cast<size_t>(field));
  return own;
}

TEST(AccountMergeTest, EachFieldIsDecidedFromBaseDoorAndEdit) {
  struct Case {
    const char* what;
    int16_t base, door, edited;
    bool own;
    bool take_own_in_conflict;
    int16_t expected;
    bool conflict;
  } cases[] = {
      {"edited, door left it", 10, 10, 40, true, false, 40, false},
      {"edited, door changed it otherwise", 10, 25, 40, true, false, 25, true},
      {"edited, door changed it otherwise, ours taken", 10, 25, 40, true, true, 40, true},
      {"edited, door made the same change", 10, 40, 40, true, false, 40, false},
      {"not edited, door changed it", 10, 25, 10, false, false, 25, false},
      {"not edited, the edit holds another value", 10, 10, 99, false, false, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AccountRecord base = Account("JOHN", c.base, 5);
    const AccountRecord door = Account("JOHN", c.door, 7);  // the door's other write is kept
    const AccountRecord edited = Account("JOHN", c.edited, 5);
    const AccountMerge merge = MergeAccount(base, door, edited, c.own ? Own({kTime}) : Own({}),
                                            MergeBase::kValues, c.take_own_in_conflict);
    EXPECT_EQ(merge.merged.TimeBalance(), c.expected);
    EXPECT_EQ(merge.merged.ByteBalance(), 7);
    EXPECT_EQ(merge.conflicts,
              c.conflict ? std::vector<AccountField>{kTime} : std::vector<AccountField>{});
  }
}

TEST(AccountMergeTest, AFieldHoldingTheEditedValueKeepsItsBytesByValue) {
  // A rerun finds its change made: nothing to write, even where the bytes spell it otherwise.
  AccountRecord door = Account("JOHN");
  door.SetTimeBalance(AccountRecord::kBlank16);  // reads as 0
  const AccountRecord edited = Account("JOHN", 0);
  const AccountMerge merge =
      MergeAccount(Account("JOHN", 10), door, edited, Own({kTime}), MergeBase::kValues);
  EXPECT_TRUE(merge.conflicts.empty());
  EXPECT_FALSE(merge.written.any());
  EXPECT_EQ(merge.merged, door);
}

TEST(AccountMergeTest, TheEditorsReadSeesEveryByteTheDoorWrote) {
  AccountRecord base = Account("JOHN", 0);
  AccountRecord door = base;
  door.SetTimeBalance(AccountRecord::kBlank16);  // the same value, other bytes: the door wrote
  AccountRecord edited = base;
  edited.SetTimeBalance(40);
  edited.SetByteBalance(3);  // tidying of a field the door left as read: taken
  door.bytes()[120] = 0x55;  // reserved: the door's
  const AccountMerge by_bytes =
      MergeAccount(base, door, edited, Own({kTime}), MergeBase::kBytesRead);
  EXPECT_EQ(by_bytes.conflicts, std::vector<AccountField>{kTime});
  EXPECT_EQ(by_bytes.merged.ByteBalance(), 3);
  EXPECT_EQ(by_bytes.merged.bytes()[120], 0x55);
  // By value the door changed nothing there, and the edited record's other fields are unused.
  const AccountMerge by_value = MergeAccount(base, door, edited, Own({kTime}), MergeBase::kValues);
  EXPECT_TRUE(by_value.conflicts.empty());
  EXPECT_EQ(by_value.merged.TimeBalance(), 40);
  EXPECT_EQ(by_value.merged.ByteBalance(), 0);
  EXPECT_EQ(by_value.written, Own({kTime}));
  EXPECT_EQ(by_value.merged.bytes()[120], 0x55);
}

}  // namespace
}  // namespace hord
