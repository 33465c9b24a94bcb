/*
 * These tests run DataBank on a real file in a scratch folder. A typical test lays down raw
 * records, opens a bank on them, calls it, and then checks the index, the buffered record and the
 * bytes on disk. The bank keeps one current record and a copy to compare it with: ReadCurrent
 * fills both, edits touch only the record, SettleEdits brings it into stored form, IsChanged
 * compares, and WriteCurrent saves. Changes to the file are checked by reading it again without
 * the bank, so a wrong buffer cannot vouch for itself.
 */
#include "bank/data_bank.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files/real_file_system.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "tests/support/records.h"
#include "tests/support/run_time_code.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::Account;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteRecords;

class DataBankTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.File("HORD.DAT"); }
  FileName name() const { return FileName::FromHost(path()); }

  // Reads the whole file again instead of asking the bank. An index past the last record throws
  // from at() and so fails the test.
  AccountRecord RecordOnDisk(int index) {
    return testing::ReadRecords<AccountRecord>(path()).at(index);
  }

  // The count includes ".", ".." and the descriptor opendir itself holds. That surplus is the same
  // on every call, so only the difference between two counts means anything.
  int OpenDescriptors() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
    return count;
  }

  TempDir dir_;
};

TEST_F(DataBankTest, MissingFileIsCreatedWithTheEmptyRecord) {
  DataBank bank(files, name());
  EXPECT_EQ(bank.LastIndex(), 0);
  EXPECT_EQ(bank.CurrentIndex(), 0);
  EXPECT_EQ(RecordOnDisk(0), AccountRecord::Empty());
  // One record is 121 bytes, so the new file holds exactly one.
  EXPECT_EQ(ReadBytes(path()).size(), 121u);
}

TEST_F(DataBankTest, ZeroLengthFileGetsTheEmptyRecordOnlyWhenAsked) {
  WriteBytes(path(), {});
  {
    DataBank bank(files, name(), EmptyBankPolicy::kLeaveAsIs);
    // With no records the last index is -1, one below the first valid index.
    EXPECT_EQ(bank.LastIndex(), -1);
  }
  EXPECT_TRUE(ReadBytes(path()).empty());
  DataBank bank(files, name(), EmptyBankPolicy::kAddEmptyRecord);
  EXPECT_EQ(bank.LastIndex(), 0);
  EXPECT_EQ(RecordOnDisk(0), AccountRecord::Empty());
}

TEST_F(DataBankTest, FileIsClosedBetweenOperations) {
  WriteRecords(path(), {Account("A"), Account("B")});
  // Counted before the bank exists, so a descriptor kept by the constructor would show up as well
  // as one left by a read or a search.
  int before = OpenDescriptors();
  DataBank bank(files, name());
  bank.ReadCurrent();
  bank.FindByName("B");
  bank.SumBalances();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(DataBankTest, ReadNormalisesAndWriteKeepsReservedBytes) {
  AccountRecord stored = Account("JOHN SMITH");
  // Marks two reserved bytes with values that can be recognised after the read and the write.
  stored.bytes()[26] = 0x7F;
  stored.bytes()[110] = 0x01;
  stored.SetTimeBalance(AccountRecord::kBlank16);
  stored.SetNoviceMode('n');
  WriteRecords(path(), {stored});
  DataBank bank(files, name());
  bank.ReadCurrent();
  EXPECT_EQ(bank.record().TimeBalance(), 0);
  EXPECT_EQ(bank.record().NoviceMode(), 'Y');  // small n counts as neither
  // The file still holds the blank marker and the small n, yet this is no change: the compare copy
  // was normalised along with the record.
  bank.SettleEdits();
  EXPECT_FALSE(bank.IsChanged());
  bank.record().SetNoviceMode('n');
  EXPECT_TRUE(bank.IsChanged());
  EXPECT_EQ(bank.record().NoviceMode(), 'n');  // comparing changes nothing
  bank.SettleEdits();
  EXPECT_TRUE(bank.IsChanged());
  // Settling turns the edited n into a capital. It still differs from the Y that the read had put
  // in its place, so the record stays changed.
  EXPECT_EQ(bank.record().NoviceMode(), 'N');
  EXPECT_EQ(bank.WriteCurrent(), RecordWrite::kWritten);
  AccountRecord written = RecordOnDisk(0);
  EXPECT_EQ(written.bytes()[26], 0x7F);
  EXPECT_EQ(written.bytes()[110], 0x01);
  // The save replaces the blank marker on disk with 0, although only the novice mode was edited.
  EXPECT_EQ(written.TimeBalance(), 0);
}

TEST_F(DataBankTest, LowerCasePasswordIsAChangeUntilSaved) {
  AccountRecord stored = Account("A");
  stored.SetPassword("secret");
  WriteRecords(path(), {stored});
  DataBank bank(files, name());
  // The second round shows that reading again does not clear the change: until a write, the file
  // still holds the small letters.
  for (int i = 0; i < 2; ++i) {
    bank.ReadCurrent();
    bank.SettleEdits();
    EXPECT_TRUE(bank.IsChanged());
    EXPECT_EQ(bank.record().Password(), "SECRET         ");
  }
  EXPECT_EQ(bank.WriteCurrent(), RecordWrite::kWritten);
  bank.ReadCurrent();
  bank.SettleEdits();
  EXPECT_FALSE(bank.IsChanged());
}

TEST_F(DataBankTest, FractionalChargesCompareAsShownAtThreeDecimals) {
  struct Case {
    double before, after;
    bool changed;
  } cases[] = {{0.120, 0.121, true}, {0.1201, 0.1204, false}, {0.5, 0.5, false}};
  // At three decimals 0.1201 and 0.1204 both read 0.120 and count as equal, while 0.120 and 0.121
  // differ.
  for (const Case& c : cases) {
    AccountRecord stored = Account("A");
    PackedReal packed;
    PackReal(*Real6FromDouble(c.before), packed);
    stored.SetFracByteCharge(packed);
    WriteRecords(path(), {stored});
    DataBank bank(files, name());
    bank.ReadCurrent();
    // The unpacked charge is edited apart from the record. IsChanged cannot see it until
    // SettleEdits has packed it into the record, hence the two different expectations below.
    bank.frac_byte_value() = *Real6FromDouble(c.after);
    EXPECT_FALSE(bank.IsChanged()) << "the charges are compared as packed";
    bank.SettleEdits();
    EXPECT_EQ(bank.IsChanged(), c.changed) << c.before << " -> " << c.after;
  }
}

TEST_F(DataBankTest, FindByName) {
  WriteRecords(path(), {Account("*"), Account("ALICE"), Account("BOB")});
  DataBank bank(files, name());
  bank.ReadCurrent();
  EXPECT_TRUE(bank.FindByName("BOB"));
  EXPECT_EQ(bank.CurrentIndex(), 2);
  ::unlink(path().c_str());  // the name is in the buffer: no file access at all
  EXPECT_TRUE(bank.FindByName("BOB"));
  // The file has to be back for the next search: "alice" does not match the buffered name, so the
  // records must be read.
  WriteRecords(path(), {Account("*"), Account("ALICE"), Account("BOB")});
  EXPECT_FALSE(bank.FindByName("alice"));  // case counts
  EXPECT_EQ(bank.CurrentIndex(), 2);       // put back
  // Here 0 means that no slot is free, which is why a deleted record at index 0 cannot be
  // reported.
  EXPECT_EQ(bank.first_free_slot(), 0);    // a deleted record at 0 is never offered
}

TEST_F(DataBankTest, AddAccountReusesTheFirstFreeSlotAfterZero) {
  struct Case {
    std::vector<std::string> names;
    int32_t expected_index;
  } cases[] = {
      {{"*", "A", "B"}, 3},                           // only index 0 free: append
      {{"A", "B", "C", "*", "D", "E", "F", "*"}, 3},  // first of 3 and 7
      {{"A", "*GONE", "B"}, 1},                       // a name starting with * is free
  };
  for (const Case& c : cases) {
    std::vector<AccountRecord> records;
    for (const std::string& n : c.names) records.push_back(Account(n));
    WriteRecords(path(), records);
    DataBank bank(files, name());
    // The name is added only after a search has failed to find it; that same search passes over
    // the records and their free slots.
    ASSERT_FALSE(bank.FindByName("NEW ACCOUNT"));
    EXPECT_EQ(bank.AddAccount("NEW ACCOUNT"), RecordWrite::kWritten);
    EXPECT_EQ(bank.CurrentIndex(), c.expected_index);
    AccountRecord expected = AccountRecord::Empty();
    expected.SetName("NEW ACCOUNT");
    EXPECT_EQ(RecordOnDisk(c.expected_index), expected);
    // Reusing a slot leaves the last index alone and appending raises it by one. The three cases
    // give max(2, 3) = 3, max(7, 3) = 7 and max(2, 1) = 2.
    EXPECT_EQ(bank.LastIndex(),
              static_cast<int32_t>(std::max<size_t>(c.names.size() - 1, c.expected_index)));
  }
}

TEST_F(DataBankTest, DeleteWritesTheEmptyRecordInPlace) {
  WriteRecords(path(), {Account("A"), Account("B", 5)});
  DataBank bank(files, name());
  bank.GoTo(1);
  bank.ReadCurrent();
  EXPECT_EQ(bank.DeleteCurrent(), RecordWrite::kWritten);
  EXPECT_EQ(RecordOnDisk(1), AccountRecord::Empty());
  EXPECT_EQ(bank.CurrentIndex(), 1);
  // The file does not shrink, so the indexes of the other records stay valid after a delete.
  EXPECT_EQ(bank.LastIndex(), 1);
}

TEST_F(DataBankTest, SumBalancesSkipsBlanksAndClampsInsteadOfWrapping) {
  AccountRecord blank_bytes = Account("BLANK", 30);
  blank_bytes.SetByteBalance(AccountRecord::kBlank32);
  WriteRecords(path(), {Account("*"), blank_bytes, Account("B", 0, 500), Account("C", 0, 700)});
  DataBank bank(files, name());
  bank.GoTo(2);
  // Time counts only BLANK's 30, as the zero balances of B and C are not counted as accounts.
  // Bytes give 500 + 700 = 1200 from two accounts, with the blank marker left out.
  BalanceSums sums = bank.SumBalances();
  EXPECT_EQ(sums.time_total, 30);
  EXPECT_EQ(sums.time_accounts, 1);
  EXPECT_EQ(sums.byte_total, 1200);
  EXPECT_EQ(sums.byte_accounts, 2);
  EXPECT_EQ(bank.CurrentIndex(), 2);

  // Three times 999999999 is 2999999997, past the 32-bit maximum of 2147483647. The sum stops at
  // that maximum; wrapped, it would come out negative.
  WriteRecords(
      path(), {Account("A", 0, 999999999), Account("B", 0, 999999999), Account("C", 0, 999999999)});
  DataBank big(files, name());
  EXPECT_EQ(big.SumBalances().byte_total, 2147483647);
}

TEST_F(DataBankTest, BalanceFieldsAndAddingStepsOverTheBlankMarker) {
  AccountRecord r = Account("A", 8124, 40000);
  r.SetBytesStored(-3);
  WriteRecords(path(), {r});
  DataBank bank(files, name());
  bank.ReadCurrent();
  EXPECT_EQ(bank.BalanceField(BalanceSelector::kByteBalance), 40000);
  EXPECT_EQ(bank.BalanceField(BalanceSelector::kBytesStored), 0);  // normalised
  // 8124 + 100 is 8224, or 2020 hex: two spaces, the blank marker. A balance stored so would later
  // read as 0, so the sum goes one higher.
  bank.AddToBalance(BalanceSelector::kTimeBalance, 100);
  EXPECT_EQ(bank.record().TimeBalance(), 8225);
  bank.record().SetByteBalance(538976188);
  // The same step in 32 bits: 538976188 + 100 is 538976288, or 20202020 hex, so 538976289 is kept.
  bank.AddToBalance(BalanceSelector::kByteBalance, 100);
  EXPECT_EQ(bank.record().ByteBalance(), 538976289);
  const AccountRecord before = bank.record();
  // Time used is not a balance that can be added to: the call leaves the whole record as it was.
  bank.AddToBalance(BalanceSelector::kTimeUsed, 100);
  EXPECT_EQ(bank.record(), before);
}

TEST_F(DataBankTest, IndexOperations) {
  WriteRecords(path(), {Account("A"), Account("B"), Account("C")});
  DataBank bank(files, name());
  // GoTo brings any index into the file's range and NextRecord stops at the last record.
  // PriorRecord and the steps of ten do not stop, so the index can be -1, 12 or -8 and must be
  // brought back before a read.
  bank.GoTo(-5);
  EXPECT_EQ(bank.CurrentIndex(), 0);
  bank.PriorRecord();
  EXPECT_EQ(bank.CurrentIndex(), -1);
  bank.GoTo(99);
  EXPECT_EQ(bank.CurrentIndex(), 2);
  bank.NextRecord();
  EXPECT_EQ(bank.CurrentIndex(), 2);
  bank.NextTen();
  EXPECT_EQ(bank.CurrentIndex(), 12);
  bank.PriorTen();
  bank.PriorTen();
  EXPECT_EQ(bank.CurrentIndex(), -8);
}

TEST_F(DataBankTest, PartialTrailingRecordIsNotARecord) {
  WriteRecords(path(), {Account("A")});
  std::vector<uint8_t> bytes = ReadBytes(path());
  // 121 + 60 bytes hold one whole record, so the last index stays 0 and neither the search nor the
  // sum takes up the rest.
  bytes.resize(bytes.size() + 60, 0x41);
  WriteBytes(path(), bytes);
  DataBank bank(files, name());
  EXPECT_EQ(bank.LastIndex(), 0);
  EXPECT_FALSE(bank.FindByName("NOBODY"));
  EXPECT_EQ(bank.SumBalances().time_accounts, 0);
}

TEST_F(DataBankTest, BankTooLargeToIndexIsRefusedUntouched) {
  // One record more than kMaxRecords, which is 32767. The constructor itself refuses such a file.
  std::vector<uint8_t> bytes(121u * 32768u, 0x20);
  WriteBytes(path(), bytes);
  try {
    DataBank bank(files, name());
    FAIL() << "no refusal";
  } catch (const Refusal& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("32768 records"), std::string::npos);
  }
  EXPECT_EQ(ReadBytes(path()), bytes);
}

TEST_F(DataBankTest, FullBankRefusesToAppend) {
  const testing::Bytes bytes =
      testing::BytesOf(std::vector<AccountRecord>(DataBank::kMaxRecords, Account("X")));
  WriteBytes(path(), bytes);
  DataBank bank(files, name());
  // A bank of exactly the maximum still opens and can be searched; only the append is refused.
  ASSERT_FALSE(bank.FindByName("NEW"));
  EXPECT_TRUE(bank.IsFull());
  try {
    (void)bank.AddAccount("NEW");
    FAIL() << "no refusal";
  } catch (const Refusal& refusal) {
    const std::string text = refusal.what();
    // rfind from position 0 tests how the text starts. The part between start and ending is not
    // compared.
    EXPECT_EQ(text.rfind("The data bank ", 0), 0u) << text;
    const std::string ending =
        " is full: it holds the 32767 records that can be indexed. Nothing was written.";
    EXPECT_TRUE(text.ends_with(ending)) << text;
  }
  EXPECT_EQ(ReadBytes(path()).size(), bytes.size());
}

TEST_F(DataBankTest, ReadPastTheEndIsRunTimeError100) {
  WriteRecords(path(), {Account("A")});
  DataBank bank(files, name());
  // Moving to index 10 of a one-record file is allowed; the error comes only with the read.
  bank.NextTen();
  EXPECT_EQ(testing::RunTimeCodeOf([&] { bank.ReadCurrent(); }), kDiskReadError);
}

TEST_F(DataBankTest, EditorReadAfterTheFileShrankTakesTheNewLastRecord) {
  WriteRecords(path(), {Account("A"), Account("B"), Account("C")});
  DataBank bank(files, name());
  bank.GoTo(2);
  EXPECT_FALSE(bank.ReadCurrentWithinFile());
  EXPECT_EQ(bank.ReadName(), "C");
  WriteRecords(path(), {Account("X"), Account("Y")});
  // True tells the caller that the index had to move: 2 is past the end of the two-record file, so
  // the read falls back to 1 and the last index is brought up to date too.
  EXPECT_TRUE(bank.ReadCurrentWithinFile());
  EXPECT_EQ(bank.CurrentIndex(), 1);
  EXPECT_EQ(bank.LastIndex(), 1);
  EXPECT_EQ(bank.ReadName(), "Y");
  EXPECT_FALSE(bank.IsChanged());  // the compare copy is of the record read
  EXPECT_EQ(ReadBytes(path()), testing::BytesOf({Account("X"), Account("Y")}));
  // The plain read, HordSort's, still stops at a record the file does not hold.
  bank.NextTen();
  EXPECT_EQ(testing::RunTimeCodeOf([&] { bank.ReadCurrent(); }), kDiskReadError);
}

}  // namespace
}  // namespace hord
