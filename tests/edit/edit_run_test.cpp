// HordEdit's runs on a real data bank beside a door played by the test: exports applied and
// undone, set, conflicts, moved and added accounts, bad input, locked records and the log.
#include "edit/edit_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "bank/data_bank.h"
#include "dos/wait_within.h"
#include "edit/live_bank.h"
#include "platform/files/file_system.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/door_lock.h"

namespace hord {
namespace {

using testing::LiveAccount;

constexpr int kTimeRecord = 2;  // ALICE

class EditRunTest : public ::testing::Test, public testing::EditFixture {
 protected:
  // Tests that loop over cases call this again by hand, so that each case starts from the same
  // bank and not from what the case before it wrote.
  void SetUp() override {
    Store({AccountRecord::Empty(), LiveAccount("ALICE", "261201", 10, 100),
           LiveAccount("BOB", "261202", 20, 200), LiveAccount("CAROL", "261203", 30, 300)});
  }

  // The export with `value` in `column` of the rows of the accounts named.
  std::string WithCell(const std::string& csv, const std::vector<std::string>& names,
                       const std::string& column, const std::string& value) {
    // Both columns are looked up in the header of the text passed in, so the helper does not
    // depend on the order of the export's columns.
    const size_t at = testing::ColumnOf(csv, column);
    const size_t name_at = testing::ColumnOf(csv, "name");
    return Edited(csv, [&](int, std::vector<std::string>& cells) {
      for (const std::string& name : names) {
        // The match is exact, and rows of accounts not named come back with their values
        // unchanged. Calls can be chained on the returned text to edit several columns.
        if (cells[name_at] == name) cells[at] = value;
      }
    });
  }

  // BEFORE.csv of the bank now, and AFTER.csv with ALICE's time balance 99.
  void ExportAndGiveAlice99() {
    const std::string before = Export("BEFORE.csv");
    WriteText("AFTER.csv", WithCell(before, {"ALICE"}, "time_balance", "99"));
  }

  std::string WhereAlice() const { return file("AFTER.csv") + " line 3"; }

  // The bank is read anew for each call, so a test sees what is stored now. An index past the last
  // record throws from at() instead of reading outside the vector.
  AccountRecord At(int index) const { return Stored().at(static_cast<size_t>(index)); }
  // Takes the record as it is stored now and changes one field, so whatever a run has written to
  // the other fields stays in it.
  void DoorSetsTime(int index, int16_t time) {
    AccountRecord record = At(index);
    record.SetTimeBalance(time);
    DoorWrites(index, record);
  }

  // The options go ahead of the three file names. BEFORE comes ahead of AFTER, and a test that
  // undoes a run passes the same two the other way round.
  std::vector<std::string> Apply(std::vector<std::string> options = {}) {
    options.insert(options.end(), {bank(), file("BEFORE.csv"), file("AFTER.csv")});
    return options;
  }
};

TEST_F(EditRunTest, AnExportsChangeIsMadeAndEveryDoorWriteMeanwhileIsKept) {
  ExportAndGiveAlice99();
  // The door's record is made from the one in the bank, with ALICE's time still 10. Only the byte
  // balance differs from BEFORE, so a run that put the whole exported row back would lose the 555.
  AccountRecord alice = At(1);
  alice.SetByteBalance(555);  // another field of the same account
  DoorWrites(1, alice);
  DoorSetsTime(2, 77);                                 // another account
  // Index 4 is one past CAROL, so the bank grows to five records after the export was made. DAVE
  // is in neither CSV file and has to be left alone.
  DoorWrites(4, LiveAccount("DAVE", "261220", 5, 0));  // a caller appended
  EXPECT_EQ(Edit(Apply()), 0) << err();
  const std::vector<AccountRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[1].TimeBalance(), 99);
  EXPECT_EQ(stored[1].ByteBalance(), 555);
  EXPECT_EQ(stored[2].TimeBalance(), 77);
  EXPECT_EQ(stored[4].Name(), "DAVE");
  EXPECT_NE(out().find("~ ALICE: TimeBalance 10 -> 99"), std::string::npos) << out();
  EXPECT_NE(out().find("1 account changed"), std::string::npos) << out();
}

// A conflict needs three different values. Here BEFORE has 10, the bank 50 and AFTER 99, so the
// run cannot tell which of the two changes should stand.
TEST_F(EditRunTest, AFieldTheDoorChangedOtherwiseIsAConflictThatTheOptionsDecide) {
  struct Case {
    std::vector<std::string> options;
    int exit_code;
    int16_t time;
    const char* said;  // before the conflict's text
  } cases[] = {
      {{}, 1, 50, "conflict: "},
      {{"--ours"}, 0, 99, "AFTER's value taken: "},
      {{"--theirs"}, 0, 50, "the bank's value kept: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
    SetUp();
    ExportAndGiveAlice99();
    DoorSetsTime(1, 50);
    // A change to another account is made only when the conflict is decided.
    WriteText("AFTER.csv", WithCell(ReadText("AFTER.csv"), {"CAROL"}, "byte_balance", "1"));
    // Taken after the door's write, so that an equal bank at the end means the run itself wrote
    // nothing.
    const testing::Bytes before = testing::ReadBytes(bank());
    EXPECT_EQ(Edit(Apply(c.options)), c.exit_code) << err();
    EXPECT_EQ(At(1).TimeBalance(), c.time);
    // The conflict is said however it was decided; the account did not hold the change.
    EXPECT_NE(err().find(std::string(c.said) + WhereAlice() +
                         ", account \"ALICE\": TimeBalance: BEFORE 10, the bank now 50, AFTER 99"),
              std::string::npos)
        << err();
    EXPECT_EQ(out().find("held the change already"), std::string::npos) << out();
    if (c.exit_code != 0) {
      // With no option, one undecided conflict holds back the whole run, and CAROL's harmless
      // change is not written either.
      EXPECT_EQ(testing::ReadBytes(bank()), before);
      EXPECT_NE(err().find("Nothing was changed"), std::string::npos);
    } else {
      // With --ours or --theirs the conflict is settled, so CAROL's change goes through whichever
      // side ALICE's value came from.
      EXPECT_EQ(At(3).ByteBalance(), 1);
    }
  }
}

TEST_F(EditRunTest, AnUneditedRoundTripARerunAndTheSwappedCommand) {
  // No edit: nothing written.
  Export("BEFORE.csv");
  const testing::Bytes start = testing::ReadBytes(bank());
  // The same file serves as BEFORE and AFTER, so there is no difference to apply. The bank keeps
  // its bytes and syslog gets no summary.
  EXPECT_EQ(Edit({bank(), file("BEFORE.csv"), file("BEFORE.csv")}), 0) << err();
  EXPECT_EQ(testing::ReadBytes(bank()), start);
  EXPECT_TRUE(syslog().empty());
  // Nor as a spreadsheet saves it again: a byte-order mark, `;` between cells, LF line ends,
  // FALSE, blank dates trimmed to nothing.
  std::string saved = "\xEF\xBB\xBF" + ReadText("BEFORE.csv");
  // The pairs are applied in turn to the whole text, the header line included.
  for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
           {",", ";"}, {"\r\n", "\n"}, {"false", "FALSE"}, {"      ", ""}}) {
    // The search goes on behind each replacement, so new text is not searched again for the same
    // pair. For the blanks the replacement is empty and the position stays put, but the loop still
    // ends, because each round makes the text six characters shorter.
    for (size_t at = 0; (at = saved.find(from, at)) != std::string::npos; at += to.size()) {
      saved.replace(at, from.size(), to);
    }
  }
  WriteText("SAVED.csv", saved);
  EXPECT_EQ(Edit({bank(), file("BEFORE.csv"), file("SAVED.csv")}), 0) << err();
  EXPECT_EQ(testing::ReadBytes(bank()), start);
  EXPECT_NE(out().find("0 accounts changed"), std::string::npos) << out();

  ExportAndGiveAlice99();
  ASSERT_EQ(Edit(Apply()), 0) << err();
  // Kept so that the rerun can be compared byte for byte. The bank then holds AFTER's 99 already,
  // which counts as done and not as a conflict with BEFORE's 10.
  const testing::Bytes applied = testing::ReadBytes(bank());
  // Run again: the change is there, nothing is written twice.
  EXPECT_EQ(Edit(Apply()), 0) << err();
  EXPECT_EQ(testing::ReadBytes(bank()), applied);
  EXPECT_NE(out().find("1 held the change already"), std::string::npos) << out();

  // Undo, beside a door that changed another account meanwhile.
  DoorSetsTime(2, 66);
  // With the files swapped the change reads 99 -> 10. BOB's row is the same in both files, so the
  // door's 66 is no part of the undo.
  EXPECT_EQ(Edit({bank(), file("AFTER.csv"), file("BEFORE.csv")}), 0) << err();
  EXPECT_EQ(At(1).TimeBalance(), 10);
  EXPECT_EQ(At(2).TimeBalance(), 66);
  // A field the door changed since the apply is a conflict for the undo.
  ASSERT_EQ(Edit(Apply()), 0) << err();
  // The undo expects to find 99 and wants 10, but the bank has 12. It is refused, and the door's
  // value stays.
  DoorSetsTime(1, 12);
  EXPECT_EQ(Edit({bank(), file("AFTER.csv"), file("BEFORE.csv")}), 1);
  EXPECT_EQ(At(1).TimeBalance(), 12);
}

// The undo's BEFORE is the sysop's own file: what it holds as typed, or as a spreadsheet
// saved it, is the value the run wrote, so the swapped command undoes the run with no
// conflict, also once a sort has moved the account.
TEST_F(EditRunTest, TheSwappedCommandUndoesValuesAsTypedOrTrimmed) {
  // The two trailing spaces are part of the stored name. The edited file loses them, so the undo
  // has to find this account by a name that differs from the stored one.
  AccountRecord spaced = LiveAccount("ALICE  ", "261201", 10, 100);
  spaced.SetPassword("OLD");
  struct Case {
    const char* what;
    const char* column;
    const char* typed;
    bool sorted_before_undo;
  } cases[] = {
      {"a password in small letters, saved in capitals", "password", "new", false},
      {"a novice flag in small letters, saved in capitals", "novice_mode", "n", false},
      {"a name's trailing spaces trimmed", "time_balance", "99", false},
      {"a name's trailing spaces trimmed, the account moved since", "time_balance", "99", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store({AccountRecord::Empty(), spaced, LiveAccount("BOB", "261202", 20, 200)});
    const testing::Bytes start = testing::ReadBytes(bank());
    const std::string before = Export("BEFORE.csv", true);
    const size_t name_at = testing::ColumnOf(before, "name");
    const size_t column_at = testing::ColumnOf(before, c.column);
    WriteText("AFTER.csv", Edited(before, [&](int, std::vector<std::string>& cells) {
                while (cells[name_at].ends_with(' ')) cells[name_at].pop_back();
                if (cells[name_at] == "ALICE") cells[column_at] = c.typed;
              }));
    ASSERT_EQ(Edit(Apply()), 0) << err();
    // Makes sure the run did change the bank. Otherwise an undo that does nothing would pass the
    // test too.
    ASSERT_NE(testing::ReadBytes(bank()), start);
    if (c.sorted_before_undo) {
      const std::vector<AccountRecord> applied = Stored();
      // Swaps ALICE and BOB as a sort would, so the record number in ALICE's row now leads to BOB
      // and only the name can find her, at index 2.
      Store({applied[0], applied[2], applied[1]});
    }
    EXPECT_EQ(Edit({bank(), file("AFTER.csv"), file("BEFORE.csv")}), 0) << err();
    const std::vector<AccountRecord> undone = Stored();
    const AccountRecord& alice = undone[c.sorted_before_undo ? 2 : 1];
    // The whole record is compared, not only the edited column, so the name's spaces and the
    // password must be back as they were.
    EXPECT_EQ(testing::BytesOf<AccountRecord>({alice}), testing::BytesOf<AccountRecord>({spaced}));
  }
}

TEST_F(EditRunTest, ARenameIsMadeOnceAndUndone) {
  const std::string before = Export("BEFORE.csv");
  WriteText("AFTER.csv", WithCell(before, {"ALICE"}, "name", "ALICIA"));
  const testing::Bytes start = testing::ReadBytes(bank());
  ASSERT_EQ(Edit(Apply()), 0) << err();
  EXPECT_EQ(At(1).Name(), "ALICIA");
  const testing::Bytes renamed = testing::ReadBytes(bank());
  // BEFORE still says ALICE, but the bank now has ALICIA. The rerun must take her for the account
  // already renamed, and not report ALICE as missing or write again.
  EXPECT_EQ(Edit(Apply()), 0) << err();
  EXPECT_EQ(testing::ReadBytes(bank()), renamed);
  EXPECT_EQ(Edit({bank(), file("AFTER.csv"), file("BEFORE.csv")}), 0) << err();
  EXPECT_EQ(testing::ReadBytes(bank()), start);
}

TEST_F(EditRunTest, AccountsASortMovedAreFoundByNameAmongTwinsInFileOrder) {
  // The two JOHNs stand at indexes 1 and 3 with times 1 and 2. The different times show later
  // which row was applied to which record.
  Store({AccountRecord::Empty(), LiveAccount("JOHN", "261201", 1), LiveAccount("ALICE"),
         LiveAccount("JOHN", "261202", 2)});
  const std::string before = Export("BEFORE.csv");
  const size_t time_at = testing::ColumnOf(before, "time_balance");
  const size_t name_at = testing::ColumnOf(before, "name");
  // Each JOHN gets 100 more.
  WriteText("AFTER.csv", Edited(before, [&](int, std::vector<std::string>& cells) {
              if (cells[name_at] == "JOHN")
                cells[time_at] = std::to_string(std::stoi(cells[time_at]) + 100);
            }));
  // A sort puts ALICE first: both JOHNs move.
  Store({AccountRecord::Empty(), LiveAccount("ALICE"), LiveAccount("JOHN", "261201", 1),
         LiveAccount("JOHN", "261202", 2)});
  EXPECT_EQ(Edit(Apply()), 0) << err();
  // The first JOHN row goes to the first JOHN in the bank, giving 1 + 100 = 101, and the second to
  // the second, giving 2 + 100 = 102. Rows paired the wrong way round could not give these values.
  EXPECT_EQ(At(2).TimeBalance(), 101);
  EXPECT_EQ(At(3).TimeBalance(), 102);
  EXPECT_EQ(At(1).TimeBalance(), 10);

  // Three JOHNs now for the two rows: which is which cannot be told. Nothing is changed.
  Store({AccountRecord::Empty(), LiveAccount("ALICE"), LiveAccount("BOB"), LiveAccount("CAROL"),
         LiveAccount("JOHN", "261205", 7), LiveAccount("JOHN", "261201", 1),
         LiveAccount("JOHN", "261202", 2)});
  // The JOHN rows came from indexes 1 and 3, where ALICE and CAROL are now, so the old places do
  // not help. Three JOHNs for two rows leave no pairing by order either.
  const testing::Bytes three = testing::ReadBytes(bank());
  EXPECT_EQ(Edit(Apply()), 1);
  EXPECT_EQ(testing::ReadBytes(bank()), three);
  EXPECT_NE(err().find("cannot be told"), std::string::npos) << err();

  // An account no record holds any longer.
  Store({AccountRecord::Empty(), LiveAccount("ALICE")});
  EXPECT_EQ(Edit(Apply()), 1);
  EXPECT_NE(err().find("is no longer in the data bank"), std::string::npos) << err();
}

TEST_F(EditRunTest, ARowOnlyInAfterIsAddedAsTheEditorAddsOnce) {
  const std::string header_and_rows = Export("BEFORE.csv");
  // DAVE: CAROL's row without its record number, under another name.
  std::string dave_row;
  Edited(header_and_rows, [&](int line, std::vector<std::string>& cells) {
    if (line != 5) return;
    std::vector<std::string> copy = cells;
    // The blank record number makes this a row for an account that has no record yet. The length
    // cell is set to 4 to agree with the new name.
    copy[testing::ColumnOf(header_and_rows, "record")] = "";
    copy[testing::ColumnOf(header_and_rows, "name")] = "DAVE";
    copy[testing::ColumnOf(header_and_rows, "name_length")] = "4";
    dave_row = testing::JoinCells(copy);
  });
  WriteText("AFTER.csv", header_and_rows + dave_row + "\r\n");
  struct Case {
    const char* what;
    std::vector<AccountRecord> bank;
    size_t dave_at;
  } cases[] = {
      // Record 0 is never offered as free; the first deleted record after it is.
      {"into the free record",
       {AccountRecord::Empty(), LiveAccount("ALICE", "261201", 10, 100), AccountRecord::Empty(),
        LiveAccount("CAROL", "261203", 30, 300)},
       2},
      {"at the end",
       {AccountRecord::Empty(), LiveAccount("ALICE", "261201", 10, 100),
        LiveAccount("BOB", "261202", 20, 200), LiveAccount("CAROL", "261203", 30, 300)},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.bank);
    // In the first case BOB is gone from the bank though both files list him. His row is the same
    // in both, so it asks for no change and the run still succeeds.
    ASSERT_EQ(Edit(Apply()), 0) << err();
    const std::vector<AccountRecord> stored = Stored();
    ASSERT_GT(stored.size(), c.dave_at);
    EXPECT_EQ(stored[c.dave_at].Name(), "DAVE");
    // The 30 comes from CAROL's copied row, so the new record has the row's values and not just
    // its name.
    EXPECT_EQ(stored[c.dave_at].TimeBalance(), 30);
    const testing::Bytes added = testing::ReadBytes(bank());
    EXPECT_EQ(Edit(Apply()), 0) << err();  // again: DAVE is there already
    EXPECT_EQ(testing::ReadBytes(bank()), added);
  }
  // The files swapped pass DAVE's row over: an undo leaves an added account in the bank.
  const testing::Bytes added = testing::ReadBytes(bank());
  // DAVE's row is now only in the file given first. That is not taken as an order to delete him,
  // and the run succeeds without a write.
  EXPECT_EQ(Edit({bank(), file("AFTER.csv"), file("BEFORE.csv")}), 0) << err() << out();
  EXPECT_EQ(testing::ReadBytes(bank()), added);
}

TEST_F(EditRunTest, AnAddToABankOfEveryIndexableRecordIsRefusedAndWritesNothing) {
  // Fills the bank to its limit with live accounts, so there is neither a deleted record to reuse
  // nor an index left to append at.
  Store(std::vector<AccountRecord>(DataBank::kMaxRecords, LiveAccount("X")));
  const testing::Bytes before = testing::ReadBytes(bank());
  {
    // Add is called on LiveBank directly, with no CSV files in between. The block ends its life
    // before the bytes are compared, so a write made on its destruction would show as well.
    LiveBank live(files_, FileName::FromHost(bank()), clock_);
    int32_t index = -1;
    try {
      (void)live.Add(LiveAccount("NEW"), index);
      FAIL() << "no refusal";
    } catch (const Refusal& refusal) {
      const std::string text = refusal.what();
      // rfind with position 0 can match only at the start of the text, so this checks how the
      // message begins.
      EXPECT_EQ(text.rfind("The data bank ", 0), 0u) << text;
      EXPECT_TRUE(text.ends_with(" is full: it holds the 32767 records that can be indexed."))
          << text;
    }
  }
  EXPECT_EQ(testing::ReadBytes(bank()), before);
}

TEST_F(EditRunTest, OneBadCellChangesNothingAndIsNamed) {
  const std::string before = Export("BEFORE.csv");
  std::string after = WithCell(before, {"ALICE"}, "time_balance", "99");
  // 40000 does not fit the 16-bit time balance, whose largest value is 32767. ALICE's good edit
  // comes on an earlier line, so an unchanged bank shows that the cells are checked before
  // anything is written.
  WriteText("AFTER.csv", WithCell(after, {"CAROL"}, "time_balance", "40000"));
  const testing::Bytes start = testing::ReadBytes(bank());
  EXPECT_NE(Edit(Apply()), 0);
  EXPECT_EQ(testing::ReadBytes(bank()), start);
  EXPECT_NE(err().find("line 5, column time_balance"), std::string::npos) << err();
  EXPECT_TRUE(syslog().empty());
}

TEST_F(EditRunTest, SetChangesTheAccountsItNames) {
  struct Case {
    std::vector<std::string> set;
    int exit_code;
    // The third case, for example, matches BOB and CAROL by the O in their names: 20 - 15 = 5 and
    // 30 - 15 = 15. In the fourth ALICE would come to 10 - 15 = -5, so BOB and CAROL keep their
    // times too.
    std::vector<int16_t> times;  // ALICE, BOB, CAROL after
  } cases[] = {
      {{"alice", "time_balance=5"}, 0, {5, 20, 30}},
      {{"--where", "time_balance>=20", "time_balance+=30"}, 0, {10, 50, 60}},
      {{"--where", "name~*O*", "time_balance-=15", "novice_mode=n"}, 0, {10, 5, 15}},
      // A change one account cannot take changes no account.
      {{"--where", "time_balance>=0", "time_balance-=15"}, 1, {10, 20, 30}},
      {{"NOBODY", "time_balance=5"}, 1, {10, 20, 30}},
      // One name for several accounts would leave no telling the callers apart.
      {{"--where", "time_balance>=20", "name=ALICE", "time_balance=5"}, 1, {10, 20, 30}},
      {{"--where", "time_balance>=30", "name=CAROLINE", "time_balance=5"}, 0, {10, 20, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::JoinCells(c.set));
    SetUp();
    std::vector<std::string> arguments = {bank(), "set"};
    arguments.insert(arguments.end(), c.set.begin(), c.set.end());
    EXPECT_EQ(Edit(arguments), c.exit_code) << err();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(i + 1).TimeBalance(), c.times[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(At(2).NoviceMode(), 'Y');
}

// A door that writes a record in the instant before HordEdit locks it.
class DoorBeforeTheLock : public FileSystemWrapper {
 public:
  DoorBeforeTheLock(FileSystem& target, std::function<void()> door)
      : FileSystemWrapper(target), door_(std::move(door)) {}
  FileResult LockRange(int fd, int command, struct flock& range) override {
    // Only a write lock sets the door off. Read locks and unlocks pass straight through, so the
    // door comes in when the run is about to write.
    if (door_ && range.l_type == F_WRLCK) {
      auto door = std::move(door_);
      // The door acts once. The member is cleared by hand because a moved-from std::function may
      // still hold something, and it is cleared before the call so that the door cannot set itself
      // off again.
      door_ = nullptr;
      door();
    }
    return FileSystemWrapper::LockRange(fd, command, range);
  }

 private:
  std::function<void()> door_;
};

TEST_F(EditRunTest, ARelativeSetIsMadeOnTheValueUnderTheLockAndSaysSo) {
  // ALICE has 10 when the run starts and 500 by the time her record is locked. The result must be
  // 500 + 30 = 530; a sum made from the earlier reading would give 40 and wipe out the door's
  // write.
  DoorBeforeTheLock files(files_, [&] { DoorSetsTime(1, 500); });
  EXPECT_EQ(Edit({bank(), "set", "ALICE", "time_balance+=30"}, files), 0) << err();
  EXPECT_EQ(At(1).TimeBalance(), 530);
  EXPECT_NE(out().find("~ ALICE: TimeBalance 500 -> 530"), std::string::npos) << out();
  // The line break is part of the expected text, since the message is wrapped at that place.
  EXPECT_NE(out().find("the same\ncommand again would make it again"), std::string::npos) << out();
}

TEST_F(EditRunTest, AConflictTheDoorMakesAfterTheCheckLeavesThatAccountAlone) {
  ExportAndGiveAlice99();
  WriteText("AFTER.csv", WithCell(ReadText("AFTER.csv"), {"CAROL"}, "time_balance", "33"));
  // At the check the bank still has BEFORE's 10, so the run goes ahead. The 40 appears only when
  // the first record is about to be locked.
  DoorBeforeTheLock files(files_, [&] { DoorSetsTime(1, 40); });
  EXPECT_EQ(Edit(Apply(), files), 1);
  EXPECT_EQ(At(1).TimeBalance(), 40);
  // Unlike a conflict found by the check, which stops everything, this one costs only ALICE her
  // change. CAROL's is still written, and exit code 1 tells that not all was done.
  EXPECT_EQ(At(3).TimeBalance(), 33);
  EXPECT_NE(err().find("conflict, left as it is"), std::string::npos) << err();
}

TEST_F(EditRunTest, ARecordStillLockedAfterTheWaitStopsTheRunAndARerunFinishes) {
  // The door may hold a lock on one record or an flock on the whole file, and the run has to
  // respect both.
  for (bool flock : {false, true}) {
    SCOPED_TRACE(flock ? "flock" : "record lock");
    SetUp();
    const std::string before = Export("BEFORE.csv");
    WriteText("AFTER.csv", WithCell(before, {"ALICE", "BOB", "CAROL"}, "time_balance", "99"));
    // The count of time slept goes on from one round to the next, so each round measures from its
    // own start.
    const int64_t slept_before = slept_ms();
    {
      // Only one of the two is filled in each round. Both end with the block, so the door's lock
      // is gone before the bank is looked at and the command is run again.
      std::optional<testing::DoorLock> lock;
      std::optional<testing::DoorFlock> whole;
      if (flock) {
        whole.emplace(bank());
      } else {
        // Holds BOB's record alone, so the run can write ALICE, waits at BOB and never gets to
        // CAROL.
        lock.emplace(bank(), 2, 1);
      }
      EXPECT_EQ(Edit(Apply()), 1);
    }
    EXPECT_GE(slept_ms() - slept_before, kLockedRecordWaitMs);
    EXPECT_EQ(At(2).TimeBalance(), 20);
    EXPECT_NE(err().find("stayed locked by another program"), std::string::npos) << err();
    if (!flock) {
      EXPECT_EQ(At(1).TimeBalance(), 99);  // written before the stop, and said
    }
    // The rerun needs no new export. An account that already has 99 counts as done, and the others
    // still have BEFORE's values.
    EXPECT_EQ(Edit(Apply()), 0) << err();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(At(i).TimeBalance(), 99);
  }
}

// A disk that fills at the second write of a record.
class FullAtSecondWrite : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    // Nothing is passed on for the second write, so the record keeps its old bytes. Later writes
    // work again, which lets a test see whether the run really stopped.
    if (++writes_ == 2) return FileResult::Failed(ENOSPC);
    return FileSystemWrapper::WriteAt(fd, data, size, offset);
  }

 private:
  int writes_ = 0;
};

TEST_F(EditRunTest, AFailedWriteStopsTheRunAndSaysAndLogsWhatWasWritten) {
  const std::string before = Export("BEFORE.csv");
  WriteText("AFTER.csv", WithCell(before, {"ALICE", "BOB", "CAROL"}, "time_balance", "99"));
  FullAtSecondWrite files(files_);
  EXPECT_EQ(Edit(Apply(), files), 101);
  EXPECT_EQ(At(1).TimeBalance(), 99);
  EXPECT_EQ(At(2).TimeBalance(), 20);  // as it was
  // A third write would have succeeded, so CAROL's unchanged 30 shows that the run stopped at
  // BOB's failure and did not go on to the next account.
  EXPECT_EQ(At(3).TimeBalance(), 30);
  EXPECT_NE(out().find("~ ALICE: TimeBalance 10 -> 99"), std::string::npos) << out();
  EXPECT_EQ(out().find("BOB"), std::string::npos) << out();
  EXPECT_NE(err().find("the accounts above were written"), std::string::npos) << err();
  const std::vector<std::string> lines = LogFileLines();
  // One line comes ahead of the account lines, then ALICE's. BOB gets none, since his write
  // failed.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"ALICE\""), std::string::npos) << lines[1];
  // Run again on a sound disk: the job is finished.
  EXPECT_EQ(Edit(Apply()), 0) << err();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(At(i).TimeBalance(), 99);
}

// A reader of the report gone before the first write changes nothing, so a relative change is
// never made unheard; one gone while the report is written leaves the change made and logged.
TEST_F(EditRunTest, AReaderGoneBeforeTheFirstWriteChangesNothingAndOneGoneLaterLosesNoLogLine) {
  const std::vector<std::string> give = {bank(), "set", "ALICE", "time_balance+=30"};
  const testing::Bytes start = testing::ReadBytes(bank());
  out_sink().gone = true;
  // 141 is 128 + 13, the status a shell reports for a program ended by SIGPIPE.
  EXPECT_EQ(Edit(give), 141);
  EXPECT_EQ(testing::ReadBytes(bank()), start);
  EXPECT_TRUE(syslog().empty());
  EXPECT_TRUE(LogFileLines().empty());
  EXPECT_EQ(err(), "");

  out_sink().gone = false;
  // The reader now goes away only when the line about ALICE is due, which comes after her record
  // was written.
  out_sink().gone_from = "~ ALICE";
  EXPECT_EQ(Edit(give), 141);
  // 10 + 30 = 40 also confirms that the first attempt added nothing, or the balance would be 70.
  EXPECT_EQ(At(1).TimeBalance(), 40);
  ASSERT_EQ(syslog().size(), 1u);
  const std::vector<std::string> lines = LogFileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"ALICE\" (record 2) edited: TimeBalance 10 -> 40"), std::string::npos)
      << lines[1];
}

TEST_F(EditRunTest, EachChangedAccountGetsALineAndSyslogOneSummary) {
  const std::string before = Export("BEFORE.csv");
  WriteText("AFTER.csv", WithCell(before, {"ALICE", "CAROL"}, "time_balance", "99"));
  ASSERT_EQ(Edit(Apply()), 0) << err();
  ASSERT_EQ(syslog().size(), 1u);
  EXPECT_NE(syslog()[0].find("2 accounts changed"), std::string::npos) << syslog()[0];
  const std::vector<std::string> lines = LogFileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("account \"ALICE\" (record 2) edited: TimeBalance 10 -> 99"),
            std::string::npos)
      << lines[1];
  // The log counts records from 1, so CAROL at index 3 is record 4.
  EXPECT_NE(lines[2].find("\"CAROL\" (record 4)"), std::string::npos) << lines[2];
}

TEST_F(EditRunTest, TestShowsTheChangesAndMakesNone) {
  ExportAndGiveAlice99();
  const testing::Bytes start = testing::ReadBytes(bank());
  // The report is the same as a real run's, but neither the bank nor syslog shows a trace of it.
  EXPECT_EQ(Edit(Apply({"--test"})), 0) << err();
  EXPECT_EQ(testing::ReadBytes(bank()), start);
  EXPECT_NE(out().find("~ ALICE: TimeBalance 10 -> 99"), std::string::npos) << out();
  EXPECT_TRUE(syslog().empty());
}

TEST_F(EditRunTest, AWrongCommandLineShowsTheUsage) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"HORD.DAT"},
      {"HORD.DAT", "A.csv"},
      {"--frobnicate", "HORD.DAT", "A.csv", "B.csv"},
      {"--ours", "--theirs", "HORD.DAT", "A.csv", "B.csv"},
      {"HORD.DAT", "set"},
      {"HORD.DAT", "set", "ALICE"},
      {"HORD.DAT", "set", "--where"},
      {"--ours", "HORD.DAT", "set", "ALICE", "time_balance=1"},
      {"HORD.DAT", "set", "ALICE", "bogus=1"},
      {"HORD.DAT", "set", "--where", "bogus>1", "time_balance=1"},
  };
  for (const std::vector<std::string>& arguments : wrong) {
    SCOPED_TRACE(testing::JoinCells(arguments));
    std::vector<std::string> here = arguments;
    for (std::string& word : here) {
      // The real path is put in for the bank's name, so a refusal comes from the arguments and not
      // from a missing bank. The CSV files named are never made, so the usage must be shown before
      // they are needed.
      if (word == "HORD.DAT") word = bank();
    }
    EXPECT_EQ(Edit(here), 99);
    EXPECT_NE(err().find("Usage: HordEdit"), std::string::npos) << err();
  }
}

}  // namespace
}  // namespace hord
