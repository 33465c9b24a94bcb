/*
 * Runs ConvertRecords against real files in a temporary folder, then checks the records on disk,
 * the returned result and the progress calls. The fixture joins a fake clock, two text-collecting
 * sinks and the real file system into a Host, with DosFiles on top. Tests that need a door to
 * interfere halfway build a Host of their own, around a file system wrapper or a clock that acts
 * at a chosen moment. Conversions within a test mostly share one bank path and one foreign path,
 * so what one run leaves behind is the next run's source or target.
 */
#include "maint/conversion/record_conversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "bank/data_bank.h"
#include "dos/dos_files.h"
#include "platform/clock.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/real_file_system.h"
#include "platform/files/record_lock.h"
#include "platform/host.h"
#include "platform/text_sink.h"
#include "tests/maint/conversion/foreign_accounts.h"
#include "tests/support/door_lock.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::Account;
using testing::Hord2a;
using testing::ReadBytes;
using testing::ReadRecords;
using testing::Vaultex;
using testing::WriteBytes;
using testing::WriteRecords;

// Nothing here is reset between conversions: counts and waits of several runs pile up in one
// Recorder. A test that compares whole lists does so after its first conversion or takes a fresh
// Recorder.
class Recorder : public ConversionProgress {
 public:
  void Started() override { started = true; }
  void Count(int32_t converted) override { counts.push_back(converted); }
  // With a clock, each wait's record and the pauses taken before it was said.
  void WaitingForRecord(int32_t index) override {
    waits.push_back(index);
    if (clock != nullptr) sleeps_when_said.push_back(clock->sleeps());
  }
  void WaitOver() override { ++waits_over; }
  bool started = false;
  std::vector<int32_t> counts;
  // Not owned. While it is null, waits still fills but sleeps_when_said stays empty, so the two
  // lists match in length only with a clock set.
  const FakeClock* clock = nullptr;
  std::vector<int32_t> waits;
  std::vector<int> sleeps_when_said;
  int waits_over = 0;
};

// Keeps what it is given, whatever its name says: the failure test searches errors_.text for the
// DOS error.
class DiscardingSink : public TextSink {
 public:
  // Appends, so text from an earlier conversion in the same test is still there to be found by a
  // later search.
  void Write(std::string_view cp437) override { text += cp437; }
  std::string text;
};

class RecordConversionTest : public ::testing::Test {
 protected:
  std::string BankPath() const { return dir_.File("HORD.DAT"); }
  std::string ForeignPath() const { return dir_.File("OLD.DAT"); }

  // The bank path comes first for imports and exports alike; the kind alone decides which of the
  // two files is read and which is written.
  ConversionResult Convert(ConversionKind kind) {
    return ConvertRecords(files_, kind, FileName::FromHost(BankPath()),
                          FileName::FromHost(ForeignPath()), progress_);
  }

  // Reads the file afresh on each call, so a test sees what is on disk at that moment and not a
  // copy from before a conversion.
  std::vector<AccountRecord> Bank() const { return ReadRecords<AccountRecord>(BankPath()); }

  testing::TempDir dir_;
  FakeClock clock_;
  DiscardingSink lines_;
  DiscardingSink errors_;
  RealFileSystem real_files_;
  // Built from the four members above it, and files_ from this one. Members are initialised in the
  // order they are declared, so this order must stay.
  Host host_{clock_, lines_, errors_, real_files_};
  DosFiles files_{host_};
  Recorder progress_;
};

TEST_F(RecordConversionTest, VaultexImportIntoANewBankCountsInHundreds) {
  std::vector<VaultexRecord> old;
  // The time balance equals the record's number, so a record that lands one place off shows in
  // both its fields.
  for (int i = 1; i <= 250; ++i) old.push_back(Vaultex("CALLER " + std::to_string(i), i));
  WriteRecords(ForeignPath(), old);

  ConversionResult result = Convert(ConversionKind::kImportVaultex);

  EXPECT_TRUE(progress_.started);
  // A count comes at each full hundred and once more at the end: 250 records give 100, 200 and the
  // closing 250.
  EXPECT_EQ(progress_.counts, (std::vector<int32_t>{100, 200, 250}));
  EXPECT_EQ(result.converted, 250);
  EXPECT_FALSE(result.bank_full);
  EXPECT_FALSE(result.foreign_file_failed);
  std::vector<AccountRecord> bank = Bank();
  // Record 0 of a new bank is the empty record, so foreign record i lands at index i and 250
  // records make a bank of 251.
  ASSERT_EQ(bank.size(), 251u);
  EXPECT_EQ(bank[0], AccountRecord::Empty());
  for (int i = 1; i <= 250; ++i) {
    EXPECT_EQ(bank[i], Account("CALLER " + std::to_string(i), static_cast<int16_t>(i))) << i;
  }
}

TEST_F(RecordConversionTest, ImportReplacesOnlyTheRecordsItWrites) {
  std::vector<AccountRecord> before;
  for (int i = 0; i < 10; ++i) before.push_back(Account("OLD " + std::to_string(i), 5, 500));
  WriteRecords(BankPath(), before);
  WriteRecords(ForeignPath(), std::vector<Hord2aRecord>{Hord2a("A", "PA", 1), Hord2a("B", "PB", 2),
                                                        Hord2a("C", "PC", 3)});

  ConversionResult result = Convert(ConversionKind::kImportHord2a);

  EXPECT_EQ(result.converted, 3);
  // Three records never reach a hundred, which leaves the closing count alone.
  EXPECT_EQ(progress_.counts, (std::vector<int32_t>{3}));
  std::vector<AccountRecord> bank = Bank();
  ASSERT_EQ(bank.size(), 10u);
  // Records are compared whole here and in the loop below: the import writes indexes 1 to 3, so 0
  // and 4 to 9 must come through unchanged.
  EXPECT_EQ(bank[0], before[0]);
  EXPECT_EQ(bank[1].Name(), "A");
  EXPECT_EQ(bank[3].Name(), "C");
  for (int i = 4; i < 10; ++i) EXPECT_EQ(bank[i], before[i]) << i;
}

// A door that appends a caller to the data bank as the import takes its `at`-th record lock,
// the moment between looking at the end and writing there; and the syncs, counted.
class DoorAppendingAt : public FileSystemWrapper {
 public:
  // Locks are counted from 1, so an `at` of 0 never matches and gives a run without any door
  // activity.
  DoorAppendingAt(FileSystem& target, std::string bank, int at)
      : FileSystemWrapper(target), bank_(std::move(bank)), at_(at) {}
  FileResult LockRange(int fd, int command, struct flock& range) override {
    // The order of the tests matters: only write locks advance the count, so unlocking a record
    // does not shift the moment at which the door steps in.
    if (range.l_type == F_WRLCK && ++locks_ == at_) {
      // The append is finished before the lock request is passed on, so the bank has already grown
      // when the import gets its lock. Rewriting the file with one more record leaves the earlier
      // ones at their indexes.
      std::vector<AccountRecord> records = ReadRecords<AccountRecord>(bank_);
      records.push_back(Account("CALLER", 9));
      WriteRecords(bank_, records);
    }
    return FileSystemWrapper::LockRange(fd, command, range);
  }
  FileResult Sync(int fd) override {
    ++syncs;
    return FileSystemWrapper::Sync(fd);
  }
  int syncs = 0;

 private:
  std::string bank_;
  int at_;
  int locks_ = 0;
};

// Records past the bank's end as the import began go at its real end, never over a caller the
// door appended meanwhile, which stays; the records it held are replaced in place. All of it
// goes on the disk with one sync, not one per record.
TEST_F(RecordConversionTest, ImportPastTheEndAppendsBehindTheDoorsCallers) {
  // With three records in the bank, NEW 1 and NEW 2 replace indexes 1 and 2, and NEW 3 to NEW 6 go
  // past the end.
  const std::vector<AccountRecord> before = {Account("ZERO"), Account("ONE"), Account("TWO")};
  std::vector<VaultexRecord> old;
  // Starts with ZERO because an import leaves record 0 alone.
  std::vector<std::string> imported = {"ZERO"};
  for (int i = 1; i <= 6; ++i) {
    old.push_back(Vaultex("NEW " + std::to_string(i), 1));
    imported.push_back("NEW " + std::to_string(i));
  }
  // Pass 0 is the run without a door. In pass 4 the bank holds ZERO and NEW 1 to NEW 3 when the
  // caller is appended at index 4, so NEW 4 must go to index 5 and the rest follow it.
  for (int door_at = 0; door_at <= 6; ++door_at) {  // one lock per record
    SCOPED_TRACE("the door appends at lock " + std::to_string(door_at));
    WriteRecords(BankPath(), before);
    WriteRecords(ForeignPath(), old);
    DoorAppendingAt door(real_files_, BankPath(), door_at);
    Host host(clock_, lines_, errors_, door);
    DosFiles files(host);
    Recorder progress;
    const ConversionResult result =
        ConvertRecords(files, ConversionKind::kImportVaultex, FileName::FromHost(BankPath()),
                       FileName::FromHost(ForeignPath()), progress);
    EXPECT_EQ(result.converted, 6);
    std::vector<std::string> names;
    int callers = 0;
    for (size_t i = 0; i < Bank().size(); ++i) {
      if (Bank()[i].Name() != "CALLER") {
        names.push_back(Bank()[i].Name());
        continue;
      }
      ++callers;
      // The lowest index a caller can get is 3, when the door appends at locks 1 to 3, before the
      // import has lengthened the bank.
      EXPECT_GE(i, before.size()) << "the door appends only at the end";
    }
    // With the caller left out, the names must be complete and in order: a lost, doubled or
    // swapped import fails here wherever the door stepped in.
    EXPECT_EQ(names, imported);
    EXPECT_EQ(callers, door_at > 0 ? 1 : 0);
    EXPECT_EQ(door.syncs, 1);
  }
}

// The door holding one data bank record locked while an import runs: it lets go after
// `release_after` of the import's pauses, or never (-1).
class DoorHoldingRecord : public FakeClock {
 public:
  // The lock is taken during construction, so the bank has to be written before this object is
  // made. A release_after of -1 never equals a number of pauses, so the record stays locked.
  DoorHoldingRecord(const std::string& bank, int32_t index, int release_after)
      : lock_(bank, index, 1), release_after_(release_after) {}
  void Sleep(int32_t ms) override {
    // The pause is counted first, so with release_after 3 the lock goes during the third pause and
    // the import's next try succeeds after exactly three.
    FakeClock::Sleep(ms);
    if (sleeps() == release_after_) lock_.Release();
  }
  bool held() const { return lock_.held(); }

 private:
  testing::DoorLock lock_;
  int release_after_;
};

TEST_F(RecordConversionTest, ImportWaitsForARecordTheDoorHoldsLocked) {
  const std::vector<AccountRecord> before(5, Account("OLD", 5));
  const std::vector<VaultexRecord> old{Vaultex("A", 1), Vaultex("B", 2), Vaultex("C", 3)};
  for (int release_after : {3, -1}) {
    WriteRecords(BankPath(), before);
    WriteRecords(ForeignPath(), old);
    DoorHoldingRecord door(BankPath(), 2, release_after);
    ASSERT_TRUE(door.held());
    // The door is passed as the clock: the import's own pauses are what bring it to let go.
    Host host(door, lines_, errors_, real_files_);
    DosFiles files(host);
    Recorder progress;
    progress.clock = &door;

    ConversionResult result =
        ConvertRecords(files, ConversionKind::kImportVaultex, FileName::FromHost(BankPath()),
                       FileName::FromHost(ForeignPath()), progress);

    // One wait, said before its first pause and ended whether the record was written or not.
    EXPECT_EQ(progress.waits, std::vector<int32_t>{2});
    EXPECT_EQ(progress.sleeps_when_said, std::vector<int>{0});
    EXPECT_EQ(progress.waits_over, 1);

    std::vector<AccountRecord> bank = Bank();
    EXPECT_EQ(bank[1].Name(), "A");
    if (release_after > 0) {
      // -1 stands for no record given up on; any index from 0 up would name one.
      EXPECT_EQ(result.locked_record, -1);
      EXPECT_EQ(result.converted, 3);
      EXPECT_EQ(door.sleeps(), release_after);
      EXPECT_EQ(bank[2].Name(), "B");
      EXPECT_EQ(bank[3].Name(), "C");
    } else {
      // Given up after the whole wait: the locked record and those after it as they were.
      EXPECT_EQ(result.locked_record, 2);
      // Only A, at index 1, was written before the import met the lock at index 2.
      EXPECT_EQ(result.converted, 1);
      // A locked bank record is reported through locked_record alone, not as trouble with the
      // foreign file.
      EXPECT_FALSE(result.foreign_file_failed);
      EXPECT_EQ(door.slept_ms(), kLockedRecordWaitMs);
      EXPECT_EQ(bank[2], before[2]);
      // Record 3 was free, so finding it unchanged shows that the import stops at the locked
      // record instead of skipping it.
      EXPECT_EQ(bank[3], before[3]);
    }
  }
}

// Makes a file of the exact spelling "HORD.DAT" at the first count: from then on only a lookup
// at every open would take it.
class DecoyAtFirstCount : public ConversionProgress {
 public:
  explicit DecoyAtFirstCount(std::string path) : path_(std::move(path)) {}
  void Started() override {}
  void Count(int32_t) override {
    // Written once only: emptying the file again at a later count could wipe a record that had
    // wrongly gone into it. An import of 250 records first counts at 100, which leaves 150 to
    // write with the decoy in place.
    if (!made_) WriteBytes(path_, {});
    made_ = true;
  }

 private:
  std::string path_;
  bool made_ = false;
};

// The data bank is opened for every record. A name that matches the disk only without regard
// to case ("HORD.DAT" configured, "hord.dat" on disk) is looked up in its folder once for the
// whole conversion, not at every open.
TEST_F(RecordConversionTest, BankNameMatchingOnlyWithoutCaseIsLookedUpOnce) {
  constexpr int kRecords = 250;
  std::vector<AccountRecord> accounts;
  std::vector<VaultexRecord> vaultex;
  std::vector<Hord2aRecord> hord2a;
  for (int i = 0; i < kRecords; ++i) {
    accounts.push_back(Account("CALLER " + std::to_string(i), 1));
    vaultex.push_back(Vaultex("CALLER " + std::to_string(i), 1));
    hord2a.push_back(Hord2a("CALLER " + std::to_string(i), "PW", 1));
  }
  const std::string decoy = dir_.File("HORD.DAT");
  for (ConversionKind kind : {ConversionKind::kImportVaultex, ConversionKind::kExportVaultex,
                              ConversionKind::kImportHord2a, ConversionKind::kExportHord2a}) {
    // Written anew in each pass, since an import changes the bank that the next kind starts from.
    WriteRecords(dir_.File("hord.dat"), accounts);
    // Each import needs a source in its own format, because the export before it leaves a file of
    // the other one. Exports need none, as they make or empty the foreign file themselves.
    if (kind == ConversionKind::kImportVaultex) WriteRecords(ForeignPath(), vaultex);
    if (kind == ConversionKind::kImportHord2a) WriteRecords(ForeignPath(), hord2a);
    DecoyAtFirstCount progress(decoy);

    ConversionResult result = ConvertRecords(files_, kind, FileName::FromDos(decoy),
                                             FileName::FromHost(ForeignPath()), progress);

    // For an export this is the check on the decoy: reading on from that empty file would end the
    // run short of 250.
    EXPECT_EQ(result.converted, kRecords) << static_cast<int>(kind);
    EXPECT_FALSE(result.foreign_file_failed) << static_cast<int>(kind);
    // An import writes from record 1 on, after the one it keeps.
    const size_t bank_records = IsExport(kind) ? kRecords : kRecords + 1;
    // An import puts its 250 records at indexes 1 to 250 over a bank that ends at 249, so the last
    // one lengthens it to 251. An export leaves the 250 as they were.
    EXPECT_EQ(ReadRecords<AccountRecord>(dir_.File("hord.dat")).size(), bank_records)
        << static_cast<int>(kind);
    // For an import this is the check on the decoy: a record written through a fresh lookup would
    // have landed in it.
    EXPECT_TRUE(ReadBytes(decoy).empty()) << static_cast<int>(kind);
    // Without this the next pass would start with an exact match on disk and no longer test the
    // lookup without case.
    ASSERT_EQ(::unlink(decoy.c_str()), 0);
  }
}

// An export's foreign file holds what the data bank holds: a new one gets the data bank's
// permission bits whatever the umask; an existing plain one is emptied where it is; a symbolic
// link at the name is refused and the file it leads to keeps its bytes.
TEST_F(RecordConversionTest, ExportKeepsTheForeignFileAsPrivateAsTheBank) {
  struct stat info;
  // Uses lstat, so a link would report its own bits and not those of its target. A missing file
  // gives 0, which matches none of the modes expected below.
  auto mode_of = [&](const std::string& path) {
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  // Under this mask a file created with the usual 0666 would come out as 0644, so the 0640
  // expected below can only follow the bank. The mask belongs to the whole process and is put back
  // at the end.
  const mode_t old_mask = ::umask(022);
  WriteRecords(BankPath(), std::vector<AccountRecord>{Account("A A", 1), Account("B B", 2)});
  ::chmod(BankPath().c_str(), 0640);
  for (ConversionKind kind : {ConversionKind::kExportVaultex, ConversionKind::kExportHord2a}) {
    ::unlink(ForeignPath().c_str());
    EXPECT_EQ(Convert(kind).converted, 2);
    EXPECT_EQ(mode_of(ForeignPath()), 0640u) << static_cast<int>(kind);
  }

  // 500 bytes are more than the 124 that two Hord 2.a records take, so any left-over tail shows in
  // the size. Mode 0600 differs from the bank's 0640, so it also shows that an existing file keeps
  // its own bits.
  WriteBytes(ForeignPath(), std::vector<uint8_t>(500, 'x'));
  ::chmod(ForeignPath().c_str(), 0600);
  EXPECT_EQ(Convert(ConversionKind::kExportHord2a).converted, 2);
  EXPECT_EQ(ReadBytes(ForeignPath()).size(), 2 * Hord2aRecord::kSize);
  EXPECT_EQ(mode_of(ForeignPath()), 0600u);

  const std::string victim = dir_.File("VICTIM");
  WriteBytes(victim, {'s', 'e', 'c', 'r', 'e', 't'});
  ::unlink(ForeignPath().c_str());
  ASSERT_EQ(::symlink(victim.c_str(), ForeignPath().c_str()), 0);
  EXPECT_TRUE(Convert(ConversionKind::kExportHord2a).foreign_file_failed);
  EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{'s', 'e', 'c', 'r', 'e', 't'}));
  ::umask(old_mask);
}

// The blank marker and negative balances, through each import.
TEST_F(RecordConversionTest, TimeBalancesArriveNormalised) {
  // The balance stored in the foreign record, then the balance expected in the bank after each of
  // the two imports.
  struct Case {
    int16_t stored;
    int16_t vaultex;
    int16_t hord2a;
  };
  // The imports differ on the marker: 8224 arrives as 8225 from Vaultex and as 0 from Hord 2.a. A
  // negative balance becomes 0 in both, and an ordinary one passes unchanged.
  const Case cases[] = {{8224, 8225, 0}, {-5, 0, 0}, {32000, 32000, 32000}};
  for (const Case& c : cases) {
    WriteRecords(ForeignPath(), std::vector<VaultexRecord>{Vaultex("V", c.stored)});
    Convert(ConversionKind::kImportVaultex);
    EXPECT_EQ(Bank()[1].TimeBalance(), c.vaultex) << c.stored;
    // The second import writes over record 1 of the bank the first one left. In the 8224 case a
    // stale record would still show 8225 instead of 0.
    WriteRecords(ForeignPath(), std::vector<Hord2aRecord>{Hord2a("H", "", c.stored)});
    Convert(ConversionKind::kImportHord2a);
    EXPECT_EQ(Bank()[1].TimeBalance(), c.hord2a) << c.stored;
  }
}

TEST_F(RecordConversionTest, Hord2aImportBuildsTheRecordFromSpaces) {
  WriteRecords(ForeignPath(), std::vector<Hord2aRecord>{Hord2a("JANE ROE", "ABC", 40)});
  Convert(ConversionKind::kImportHord2a);

  AccountRecord r = Bank()[1];
  using D = AccountRecord::Date;
  EXPECT_EQ(r.Name(), "JANE ROE");
  // The three characters are padded with spaces to the full 15 of the field.
  EXPECT_EQ(r.Password(), "ABC" + std::string(12, ' '));
  EXPECT_EQ(r.TimeBalance(), 40);
  // These dates and times are the ones the Hord2a helper puts into each record, here to show that
  // the import carries them over.
  EXPECT_EQ(r.DateField(D::kTimeStored), "910101");
  EXPECT_EQ(r.TimeStored(), 12);
  EXPECT_EQ(r.DateField(D::kTimeUsed), "910102");
  EXPECT_EQ(r.TimeUsed(), 7);
  // Amounts the import has no source for must be real zeros, while the dates and fractional
  // charges without a source, checked below, stay as spaces.
  EXPECT_EQ(r.ByteBalance(), 0);
  EXPECT_EQ(r.BytesStored(), 0);
  EXPECT_EQ(r.BytesUsed(), 0);
  EXPECT_EQ(r.TimeCharges(), 0);
  EXPECT_EQ(r.ByteCharges(), 0);
  EXPECT_EQ(r.NoviceMode(), 'Y');
  EXPECT_EQ(r.DateField(D::kLastOn), "      ");
  EXPECT_EQ(r.DateField(D::kBytesStored), "      ");
  EXPECT_EQ(r.DateField(D::kBytesUsed), "      ");
  EXPECT_EQ(r.FracTimeCharge().bytes, (std::array<uint8_t, 4>{' ', ' ', ' ', ' '}));
  EXPECT_EQ(r.FracByteCharge().bytes, (std::array<uint8_t, 4>{' ', ' ', ' ', ' '}));
  for (size_t at : {26, 44, 53, 66, 75, 84, 103, 118, 120}) EXPECT_EQ(r.bytes()[at], ' ') << at;
  // JANE ROE fills bytes 1 to 8 after the length byte, so 9 to 25 are the unused rest of a
  // 25-character name.
  for (size_t at = 9; at <= 25; ++at) EXPECT_EQ(r.bytes()[at], ' ') << at;
}

TEST_F(RecordConversionTest, ThreeCharacterPasswordSurvivesTheRoundTrip) {
  WriteRecords(ForeignPath(), std::vector<Hord2aRecord>{Hord2a("X", "abc", 1)});
  Convert(ConversionKind::kImportHord2a);
  // Writes over the file that was just imported. The new bank holds the empty record at 0 and X at
  // 1, which is why two records come out and X is the second.
  Convert(ConversionKind::kExportHord2a);

  std::vector<Hord2aRecord> out = ReadRecords<Hord2aRecord>(ForeignPath());
  ASSERT_EQ(out.size(), 2u);
  // The stored length is that of the padded password, 15, and not the 3 characters that were
  // typed.
  EXPECT_EQ(out[1].bytes()[26], 15);
  EXPECT_EQ(out[1].Password(), "abc" + std::string(12, ' '));
}

// The name fills all 25 characters, and the 4000 has no counterpart in either expected foreign
// record, so it must drop out without disturbing the fields around it.
TEST_F(RecordConversionTest, ExportsWriteEveryRecordDeletedOnesIncluded) {
  AccountRecord full = Account("FULL NAME OF TWENTY-FIVE!", 300, 4000);
  full.SetPassword("SECRET");
  full.SetDateField(AccountRecord::Date::kTimeStored, "900505");
  full.SetTimeStored(9);
  full.SetDateField(AccountRecord::Date::kTimeUsed, "900606");
  full.SetTimeUsed(3);
  WriteRecords(BankPath(), std::vector<AccountRecord>{Account("A", 1), full, AccountRecord::Empty(),
                                                      Account("D", 8224), Account("E", -7)});

  ConversionResult result = Convert(ConversionKind::kExportVaultex);
  EXPECT_EQ(result.converted, 5);
  // Has to stand before the second export, whose closing count goes into the same list.
  EXPECT_EQ(progress_.counts, (std::vector<int32_t>{5}));
  std::vector<VaultexRecord> vaultex = ReadRecords<VaultexRecord>(ForeignPath());
  ASSERT_EQ(vaultex.size(), 5u);
  EXPECT_EQ(ReadBytes(ForeignPath()).size(), 5u * 69);
  EXPECT_EQ(vaultex[1].bytes(), Vaultex("FULL NAME OF TWENTY-FIVE!", 300).bytes());
  EXPECT_EQ(vaultex[2].Name(), "*");
  EXPECT_EQ(vaultex[3].TimeBalance(), 0);  // blank and negative balances read as 0
  EXPECT_EQ(vaultex[4].TimeBalance(), 0);

  // Goes over the Vaultex file of 345 bytes. The Hord 2.a records need 310, so the size check
  // below also catches 35 bytes left behind.
  Convert(ConversionKind::kExportHord2a);
  std::vector<Hord2aRecord> hord2a = ReadRecords<Hord2aRecord>(ForeignPath());
  ASSERT_EQ(ReadBytes(ForeignPath()).size(), 5u * 62);
  // Starting from a blank record and comparing all bytes means that whatever is not set here must
  // be blank in the export too.
  Hord2aRecord expected = Hord2aRecord::Blank();
  expected.SetName("FULL NAME OF TWENTY-FIVE!");
  expected.SetPassword("SECRET         ");
  expected.SetTimeBalance(300);
  expected.SetDateField(Hord2aRecord::Date::kTimeStored, "900505");
  expected.SetTimeStored(9);
  expected.SetDateField(Hord2aRecord::Date::kTimeUsed, "900606");
  expected.SetTimeUsed(3);
  EXPECT_EQ(hord2a[1].bytes(), expected.bytes());
  EXPECT_EQ(hord2a[2].Name(), "*");
}

TEST_F(RecordConversionTest, TheChangeLogGetsEachConversionWithItsCount) {
  testing::CapturingSystemLog system;
  ChangeLog log({"HordSM", "sysop", ""}, clock_, system, errors_, real_files_);
  host_.SetChangeLog(log);
  WriteRecords(ForeignPath(), std::vector<VaultexRecord>{Vaultex("A", 1), Vaultex("B", 2)});
  Convert(ConversionKind::kImportVaultex);
  // The import put two records behind the empty record 0, so this export covers three, and its log
  // line must say 3 and not 2.
  Convert(ConversionKind::kExportHord2a);
  // The name has to be free before a folder can be made there.
  std::remove(ForeignPath().c_str());
  ::mkdir(ForeignPath().c_str(), 0700);  // cannot be opened: nothing converted, nothing said
  Convert(ConversionKind::kImportHord2a);
  // Three conversions ran, but the one that could not open its source adds no line.
  ASSERT_EQ(system.lines.size(), 2u);
  // The line starts from the file that was written: the bank for an import, the foreign file for
  // an export. Only this part is searched for, so what precedes it is left open.
  EXPECT_NE(system.lines[0].find(" " + BankPath() +
                                 ": imported 2 records from the Vaultex 1.6 "
                                 "file " +
                                 ForeignPath()),
            std::string::npos)
      << system.lines[0];
  EXPECT_NE(system.lines[1].find(" " + ForeignPath() +
                                 ": Hord 2.a file written: 3 records "
                                 "exported from the data bank " +
                                 BankPath()),
            std::string::npos)
      << system.lines[1];
}

TEST_F(RecordConversionTest, ExportEmptiesAnExistingForeignFile) {
  WriteBytes(ForeignPath(), std::vector<uint8_t>(69 * 40, 'Z'));
  Convert(ConversionKind::kExportVaultex);  // a new bank: the empty record alone
  std::vector<VaultexRecord> out = ReadRecords<VaultexRecord>(ForeignPath());
  // Forty records' worth of old bytes must shrink to the 69 of a single record.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Name(), "*");
}

TEST_F(RecordConversionTest, TrailingPartialRecordIsNotConverted) {
  WriteRecords(ForeignPath(), std::vector<VaultexRecord>{Vaultex("ONE", 1), Vaultex("TWO", 2)});
  std::vector<uint8_t> bytes = ReadBytes(ForeignPath());
  // 30 bytes are less than the 69 of a Vaultex record. The tail must be left out without counting
  // as a failure.
  bytes.resize(bytes.size() + 30, 'Q');
  WriteBytes(ForeignPath(), bytes);

  ConversionResult result = Convert(ConversionKind::kImportVaultex);
  EXPECT_EQ(result.converted, 2);
  EXPECT_FALSE(result.foreign_file_failed);
  EXPECT_EQ(Bank().size(), 3u);
}

TEST_F(RecordConversionTest, ImportStopsAtTheLastIndexOfTheBank) {
  // Indexes run from 0 to kMaxRecords - 1 and the import starts at 1, so kMaxRecords - 1 records
  // fit and the last six of these find no place.
  std::vector<VaultexRecord> old(DataBank::kMaxRecords + 5, Vaultex("MANY", 1));
  WriteRecords(ForeignPath(), old);

  ConversionResult result = Convert(ConversionKind::kImportVaultex);

  // A full bank has a flag of its own and is not reported as a foreign file failure.
  EXPECT_TRUE(result.bank_full);
  EXPECT_FALSE(result.foreign_file_failed);
  EXPECT_EQ(result.converted, DataBank::kMaxRecords - 1);
  // The closing count is still sent when the import stops early.
  EXPECT_EQ(progress_.counts.back(), DataBank::kMaxRecords - 1);
  EXPECT_EQ(Bank().size(), static_cast<size_t>(DataBank::kMaxRecords));
}

TEST_F(RecordConversionTest, ForeignFileFailuresAreReported) {
  WriteRecords(BankPath(), std::vector<AccountRecord>{Account("A"), Account("B")});
  {  // an export whose foreign file cannot be made
    ConversionResult result =
        ConvertRecords(files_, ConversionKind::kExportVaultex, FileName::FromHost(BankPath()),
                       FileName::FromHost(dir_.File("NO/OLD.DAT")), progress_);
    EXPECT_TRUE(result.foreign_file_failed);
    // The first conversion of this test, so the text can only come from this failure.
    EXPECT_NE(errors_.text.find("DIR NOT FOUND"), std::string::npos);
  }
  {  // an import from a directory
    ASSERT_EQ(::mkdir(ForeignPath().c_str(), 0755), 0);
    EXPECT_TRUE(Convert(ConversionKind::kImportHord2a).foreign_file_failed);
    // The folder must go, or the export below would fail on it and not on the size limit.
    ASSERT_EQ(::rmdir(ForeignPath().c_str()), 0);
  }
  {  // an export that fills the disk
    // The first 62-byte record fits within 100 bytes and the second would end at 124, so the
    // failure comes partway through. The enclosing block ends the limit before the bank is read.
    testing::FileSizeLimit full_disk(100);
    ConversionResult result = Convert(ConversionKind::kExportHord2a);
    EXPECT_TRUE(result.foreign_file_failed);
  }
  // Through all three failures the bank keeps the length of its two records.
  EXPECT_EQ(ReadBytes(BankPath()).size(), 2u * AccountRecord::kSize);
}

}  // namespace
}  // namespace hord
