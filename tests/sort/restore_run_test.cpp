// HordSort /RESTORE and /KEEP on real files in a folder of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "bank/account_record.h"
#include "platform/change_log.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "platform/text_sink.h"
#include "sort/sort_command.h"
#include "tests/support/door_lock.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::LiveAccount;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct Collect : TextSink {
  std::string text;
  void Write(std::string_view t) override { text += t; }
};

// The text sink receives DOS line ends, hence the \r\n here. Said skips the banner by the size of
// this array less its closing zero.
constexpr char kBanner[] =
    "HordSort V1.3 (11-28-90), sort and purge of the Hoardhouse account data bank.\r\n";

class RestoreTest : public ::testing::Test {
 protected:
  std::string bank() const { return dir_.File("HORD.DAT"); }
  std::string purged() const { return dir_.File("HORD.PRG"); }

  // Clears the output so that Said shows this run alone. The log lines are not cleared, so the
  // tests look at the last one. A Refusal or RunTimeError passes through to the caller.
  int Run(std::vector<std::string> switches) {
    output_.text.clear();
    switches.insert(switches.begin(), bank());
    return RunHordSort(host_, switches);
  }
  // The folder left out of the names a message shows.
  std::string Short(std::string text) const {
    const std::string folder = dir_.path() + "/";
    // Each pass cuts out one mention of the folder, and the shorter text is searched again until
    // none is left.
    for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    return text;
  }
  // What the run said after the banner.
  std::string Said() const { return Short(output_.text.substr(sizeof kBanner - 1)); }
  // The refusal's words, with the files as they were.
  std::string Refused(const std::vector<std::string>& switches) {
    testing::FolderSnapshot before = testing::SnapshotFolder(dir_.path());
    try {
      // A run that returns was not refused, which is reported below as a failure with an empty
      // text as the answer. Another kind of exception is not caught here and fails the test by
      // itself.
      Run(switches);
    } catch (const Refusal& refusal) {
      EXPECT_EQ(testing::SnapshotFolder(dir_.path()), before);
      return Short(refusal.what());
    }
    ADD_FAILURE() << "not refused: " << switches[0];
    return {};
  }

  TempDir dir_;
  // A fake clock that runs `cue` at its sleep number `at`.
  class CueClock : public FakeClock {
   public:
    using FakeClock::FakeClock;
    void Sleep(int32_t ms) override {
      FakeClock::Sleep(ms);
      if (sleeps() == at_ && cue_) cue_();
    }
    void AtSleep(int at, std::function<void()> cue) {
      at_ = sleeps() + at;
      cue_ = std::move(cue);
    }

   private:
    int at_ = 0;
    std::function<void()> cue_;
  };
  CueClock clock_{LocalTime{2024, 3, 15, 2, 30}};
  Collect output_;
  Collect errors_;
  testing::CapturingSystemLog system_log_;
  RealFileSystem files_;
  ChangeLog change_log_{ChangeLogSetup{"HordSort", "sysop", ""}, clock_, system_log_, errors_,
                        files_};
  ::hord::Host host_{clock_, output_, errors_, files_};
  void SetUp() override { host_.SetChangeLog(change_log_); }
};

TEST_F(RestoreTest, PurgedAccountComesBackByteForByteAtTheEndAndOnlyOnce) {
  // On the test's clock this account is 439 days idle, so /DAYS:30 purges it, while MARY JONES at
  // 5 days stays.
  AccountRecord idle = LiveAccount("JOHN SMITH", "230101", 77, 4096);
  idle.SetTimeStored(AccountRecord::kBlank16);  // as the door left it, not as a read tidies it
  idle.bytes()[26] = 0xAB;
  const AccountRecord stays = LiveAccount("MARY JONES", "240310");
  WriteBytes(bank(), BytesOf({idle, AccountRecord::Empty(), stays}));
  ASSERT_EQ(Run({"/DAYS:30"}), 0);
  ASSERT_EQ(ReadBytes(purged()), BytesOf({idle}));

  // A later copy of the same account is the one that comes back.
  AccountRecord later = idle;
  later.SetTimeBalance(99);
  // This leaves three records in HORD.PRG: the account with a time balance of 77, another account,
  // and the first one again with 99. The last match has to win, so 99 is what comes back.
  Bytes record = ReadBytes(purged());
  Bytes more = BytesOf({LiveAccount("OTHER ONE", "230101"), later});
  record.insert(record.end(), more.begin(), more.end());
  WriteBytes(purged(), record);

  testing::FolderSnapshot before = testing::SnapshotFolder(dir_.path());
  // /T is the short form of /TEST. The purge left one record in the bank, so the restored account
  // would be number 2.
  EXPECT_EQ(Run({"/restore:john smith", "/T"}), 0);
  EXPECT_EQ(Said(),
            "Test run (/TEST): JOHN SMITH from HORD.PRG would become record 2 of HORD.DAT. "
            "Nothing was changed.\r\n");
  EXPECT_EQ(testing::SnapshotFolder(dir_.path()), before);

  EXPECT_EQ(Run({"/RESTORE:john smith"}), 0);
  EXPECT_EQ(Said(), "Restored JOHN SMITH from HORD.PRG as record 2 of HORD.DAT.\r\n");
  ASSERT_FALSE(system_log_.lines.empty());
  EXPECT_EQ(Short(system_log_.lines.back()),
            "2024-03-15T02:30:00+00:00 sysop HordSort HORD.DAT: account \"JOHN SMITH\" (record 2) "
            "restored from HORD.PRG");
  EXPECT_EQ(ReadBytes(bank()), BytesOf({stays, later}));
  EXPECT_EQ(ReadBytes(purged()), record);  // the purge record keeps its copies

  EXPECT_EQ(Refused({"/RESTORE:JOHN SMITH"}),
            "Refused: JOHN SMITH is already in HORD.DAT as record 2. Nothing was changed.");
}

TEST_F(RestoreTest, FromTakesTheAccountFromAnyBankFormatFile) {
  const AccountRecord gone = LiveAccount(
      "ZED \x8E"
      "LF",
      "230101");  // CP437 capital A umlaut
  WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES")}));
  // With the 3 bytes added below, the file is 2 x 121 + 3 = 245 bytes long. MARY JONES is in both
  // files, yet just the account named may be brought over.
  Bytes backup = BytesOf({gone, LiveAccount("MARY JONES")});
  backup.insert(backup.end(), {1, 2, 3});  // a partial record at the end is not read
  WriteBytes(dir_.File("hord.bak"), backup);
  // The file as typed, found without regard to case; the name typed in UTF-8.
  EXPECT_EQ(Run({"/RESTORE:zed \u00C4lf", "/FROM:" + dir_.File("HORD.BAK")}), 0);
  EXPECT_EQ(ReadBytes(bank()), BytesOf({LiveAccount("MARY JONES"), gone}));
}

TEST_F(RestoreTest, AnAccountIsNamedAsStoredInAnyCaseOrByItsRecordNumber) {
  AccountRecord wanderer = LiveAccount("The Wanderer", "230101", 12, 34);
  wanderer.bytes()[26] = 0xAB;  // every byte comes back, not a tidied copy
  const AccountRecord hash = LiveAccount("#42", "230101");
  const AccountRecord other = LiveAccount("OTHER ONE", "230101");
  WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES")}));
  WriteBytes(purged(), BytesOf({wanderer, hash, other}));
  EXPECT_EQ(Run({"/RESTORE:the wanderer"}), 0);
  EXPECT_EQ(Said(), "Restored The Wanderer from HORD.PRG as record 2 of HORD.DAT.\r\n");
  EXPECT_EQ(Run({"/RESTORE:##42"}), 0);  // a name that begins with #
  EXPECT_EQ(Run({"/RESTORE:#3"}), 0);    // record 3, as HordList numbers HORD.PRG
  EXPECT_EQ(Said(), "Restored OTHER ONE from HORD.PRG as record 4 of HORD.DAT.\r\n");
  EXPECT_EQ(ReadBytes(bank()), BytesOf({LiveAccount("MARY JONES"), wanderer, hash, other}));
}

// The door may take two names that differ only in case for one caller: the restore goes ahead,
// since nothing is lost, and says so.
TEST_F(RestoreTest, AnAccountOfTheSameNameInOtherLettersIsNamed) {
  const AccountRecord wanderer = LiveAccount("The Wanderer", "230101");
  WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES"), LiveAccount("THE WANDERER")}));
  WriteBytes(purged(), BytesOf({wanderer}));
  EXPECT_EQ(Run({"/RESTORE:The Wanderer", "/TEST"}), 0);
  EXPECT_EQ(Said(),
            "Note: HORD.DAT holds THE WANDERER as record 2, the same name in other letters.\r\n"
            "Test run (/TEST): The Wanderer from HORD.PRG would become record 3 of HORD.DAT. "
            "Nothing was changed.\r\n");
  EXPECT_EQ(Run({"/RESTORE:The Wanderer"}), 0);
  EXPECT_EQ(ReadBytes(bank()),
            BytesOf({LiveAccount("MARY JONES"), LiveAccount("THE WANDERER"), wanderer}));
}

TEST_F(RestoreTest, EachRefusalSaysWhyAndChangesNothing) {
  WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES"), LiveAccount("Mixed Case", "230101")}));
  EXPECT_EQ(Refused({"/RESTORE:JOHN SMITH"}),
            "Refused: there is no HORD.PRG to restore from: no run has purged an account of "
            "this data bank yet. Nothing was changed.");
  WriteBytes(purged(), BytesOf({LiveAccount("OLD NICK"), LiveAccount("Mixed Case"),
                                LiveAccount("MIXED CASE"), LiveAccount("mixed case"),
                                LiveAccount("MIXED CASE"), AccountRecord::Empty()}));
  struct Case {
    std::vector<std::string> switches;
    std::string message;
  } cases[] = {
      {{"/RESTORE:JOHN SMITH"}, "Refused: JOHN SMITH is not in HORD.PRG. Nothing was changed."},
      // Found as stored, and in the bank already.
      {{"/RESTORE:Mixed Case"},
       "Refused: Mixed Case is already in HORD.DAT as record 2. Nothing was changed."},
      // A name in no stored case of its own finds three accounts, each by its latest copy.
      {{"/RESTORE:mixed CASE"},
       "Refused: mixed CASE finds different accounts of HORD.PRG: Mixed Case (record 2), "
       "MIXED CASE (record 5) and mixed case (record 4). Name one as it is stored, or by its "
       "record number (/RESTORE:#2). Nothing was changed."},
      {{"/RESTORE:mary jones", "/FROM:" + dir_.File("hord.prg")},
       "Refused: mary jones is not in hord.prg. Nothing was changed."},
      {{"/RESTORE:#7"},
       "Refused: HORD.PRG holds 6 records, so there is no record 7. Nothing was changed."},
      {{"/RESTORE:#6"},
       "Refused: record 6 of HORD.PRG is a deleted record, no account. Nothing was changed."},
      {{"/RESTORE:#2"},
       "Refused: Mixed Case is already in HORD.DAT as record 2. Nothing was changed."},
      {{"/RESTORE:#0"},
       "Refused: /RESTORE:#0 is neither a name nor a record number: a record is named as # and "
       "its number (/RESTORE:#12), and a name that begins with # is written with the # doubled "
       "(/RESTORE:##1 FAN for #1 FAN). Nothing was changed."},
      {{"/RESTORE:#1 FAN"},
       "Refused: /RESTORE:#1 FAN is neither a name nor a record number: a record is named as # "
       "and its number (/RESTORE:#12), and a name that begins with # is written with the # "
       "doubled (/RESTORE:##1 FAN for #1 FAN). Nothing was changed."},
      {{"/RESTORE:OLD NICK", "/FROM:" + dir_.File("NONE.BAK")},
       "Refused: there is no NONE.BAK to restore from. Nothing was changed."},
      {{"/RESTORE:ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
       "Refused: ABCDEFGHIJKLMNOPQRSTUVWXYZ is longer than the 25 characters of an account "
       "name, so no account has it. Nothing was changed."},
      {{"/RESTORE:OLD NICK", "/DAYS:30"},
       "Refused: a run with /RESTORE does nothing else; give /RESTORE with /FROM, /TEST or "
       "/WAIT alone. Nothing was changed."},
      {{"/RESTORE:OLD NICK", "/KEEP:keep.txt"},
       "Refused: a run with /RESTORE does nothing else; give /RESTORE with /FROM, /TEST or "
       "/WAIT alone. Nothing was changed."},
      {{"/FROM:HORD.BAK", "/DAYS:30"},
       "Refused: /FROM names the file of a /RESTORE, and no /RESTORE was given. Nothing was "
       "changed."},
  };
  for (const Case& c : cases) EXPECT_EQ(Refused(c.switches), c.message) << c.switches[0];

  // A full bank takes no record; one that ends in part of a record none behind it.
  WriteBytes(bank(), Bytes(121 * 32767, ' '));
  EXPECT_EQ(Refused({"/RESTORE:OLD NICK"}),
            "Refused: HORD.DAT is full: it holds the 32767 records that can be indexed. Nothing "
            "was changed.");
  Bytes torn = BytesOf({LiveAccount("MARY JONES")});
  torn.push_back('x');
  WriteBytes(bank(), torn);
  EXPECT_EQ(Refused({"/RESTORE:OLD NICK"}),
            "Refused: HORD.DAT ends in part of a record: something is writing to it, or a write "
            "was cut short. Run the restore again later. Nothing was changed.");
}

// A door adding a caller holds the record after the end: the restore waits for it within
// /WAIT, saying so, and goes behind the caller once it is there; a door that never lets go
// ends the wait with nothing changed.
TEST_F(RestoreTest, WaitsWithinItsLimitForADoorAddingACaller) {
  const AccountRecord gone = LiveAccount("JOHN SMITH", "230101", 77, 4096);
  const AccountRecord caller = LiveAccount("NEW CALLER", "240315");
  for (bool door_lets_go : {true, false}) {
    WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES")}));
    WriteBytes(purged(), BytesOf({gone}));
    std::optional<testing::DoorLock> door;
    door.emplace(bank(), 1, 1);
    ASSERT_TRUE(door->held());
    clock_.AtSleep(3, [&] {
      if (!door_lets_go) return;
      WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES"), caller}));
      door.reset();
    });
    if (door_lets_go) {
      EXPECT_EQ(Run({"/RESTORE:JOHN SMITH", "/WAIT:5"}), 0);
      EXPECT_EQ(Said(),
                "Waiting up to 5 seconds for HORD.DAT: another program holds a lock on record #2 "
                "of it.\r\nRestored JOHN SMITH from HORD.PRG as record 3 of HORD.DAT.\r\n");
      EXPECT_EQ(ReadBytes(bank()), BytesOf({LiveAccount("MARY JONES"), caller, gone}));
    } else {
      EXPECT_EQ(Refused({"/RESTORE:JOHN SMITH", "/WAIT:5"}),
                "The door (or another program) kept HORD.DAT busy for 5 seconds: another program "
                "holds a lock on record #2 of it. Nothing was changed.");
    }
    clock_.AtSleep(0, nullptr);
  }
}

// A second run is told that a restore keeps it out, not that a sort does.
TEST_F(RestoreTest, ASecondRunIsToldThatARestoreIsUnderWay) {
  WriteBytes(bank(), BytesOf({LiveAccount("MARY JONES")}));
  WriteBytes(purged(), BytesOf({LiveAccount("JOHN SMITH", "230101")}));
  std::optional<std::string> told;
  testing::DoorLock door(bank(), 1, 1);  // the restore waits for it, holding the bank
  clock_.AtSleep(1, [&] {
    told = Refused({"/DAYS:30"});
    door.Release();
  });
  EXPECT_EQ(Run({"/RESTORE:JOHN SMITH"}), 0);
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(*told,
            "Refused: another run of HordSort is restoring an account into HORD.DAT (/RESTORE). "
            "Run it again when that one has ended. Nothing was changed.");
  clock_.AtSleep(0, nullptr);
}

TEST_F(RestoreTest, KeptNamesSurviveEveryPurgeButDeletion) {
  const AccountRecord sysop = LiveAccount("SYSOP", "200101");
  const AccountRecord cosysop = LiveAccount("CO SYSOP", "      ", 0, 0);
  const AccountRecord idle = LiveAccount("IDLE ONE", "240101");
  const AccountRecord today = LiveAccount("MARY JONES", "240315");
  const AccountRecord mixed = LiveAccount("Mixed Case", "240101");
  const AccountRecord wanderer = LiveAccount("The Wanderer", "240101");
  const AccountRecord twin = LiveAccount("THE WANDERER", "240101");
  WriteBytes(bank(),
             BytesOf({sysop, AccountRecord::Empty(), cosysop, idle, today, mixed, wanderer, twin}));
  // Typed in small letters, padded, with DOS line ends, a name twice, one of nobody and the
  // deleted record's "*", which is no account. A line keeps every account it finds.
  testing::WriteText(dir_.File("keep.txt"),
                     "sysop\r\n  co sysop \t\r\n\r\n*\r\nSYSOP\r\nmixed case\r\nNOBODY\r\n"
                     "The Wanderer\r\n");

  EXPECT_EQ(Run({"/DAYS:1", "/ZERO", "/KEEP:" + dir_.File("KEEP.TXT"), "/TEST"}), 0);
  const std::string report = Said();
  EXPECT_NE(report.find(" Records kept by /KEEP list: 5\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Accounts kept by KEEP.TXT:\r\n"
                        " Record  Name                       Last On  Would go as\r\n"
                        "      1  SYSOP                      200101   idle for 1535 days\r\n"
                        "      3  CO SYSOP                            blank date\r\n"
                        "      6  Mixed Case                 240101   idle for 74 days\r\n"
                        "      7  The Wanderer               240101   idle for 74 days\r\n"
                        "      8  THE WANDERER               240101   idle for 74 days\r\n"
                        "Not in the data bank: *\r\n"
                        "Not in the data bank: NOBODY\r\n"
                        // THE WANDERER is the line's F2 form, so it is not listed.
                        "Found with case ignored: Mixed Case (record 6)\r\n"
                        "Test run (/TEST)"),
            std::string::npos)
      << report;

  EXPECT_EQ(Run({"/DAYS:1", "/ZERO", "/KEEP:" + dir_.File("keep.txt")}), 0);
  EXPECT_EQ(testing::NamesIn(ReadBytes(bank())),
            (std::vector<std::string>{"Mixed Case", "MARY JONES", "CO SYSOP", "SYSOP",
                                      "THE WANDERER", "The Wanderer"}));
  EXPECT_EQ(ReadBytes(purged()), BytesOf({idle}));
  ASSERT_FALSE(system_log_.lines.empty());
  EXPECT_NE(system_log_.lines.back().find("8 records read, 6 kept (5 of them by the keep list), "
                                          "1 deleted, 1 old and 0 zero-balance purged;"),
            std::string::npos)
      << system_log_.lines.back();

  // A keep list that cannot be read stops the run before anything is touched.
  testing::FolderSnapshot before = testing::SnapshotFolder(dir_.path());
  EXPECT_THROW(Run({"/DAYS:1", "/KEEP:missing.txt"}), RunTimeError);
  EXPECT_EQ(testing::SnapshotFolder(dir_.path()), before);
}

// A keep list as editors save it: with the byte-order mark of Windows editors, or in code page
// 437 from a DOS editor. Each keeps its first line's account and the accented name.
TEST_F(RestoreTest, KeepFilesAsEditorsSaveThem) {
  const AccountRecord sysop = LiveAccount("SYSOP", "240101");
  const AccountRecord jose = LiveAccount(
      "JOS\x90 NU\xA5"
      "EZ",
      "240101");
  const AccountRecord idle = LiveAccount("IDLE ONE", "240101");
  const std::pair<const char*, std::string> files[] = {
      {"UTF-8",
       "SYSOP\njos\xC3\xA9 nu\xC3\xB1"
       "ez\n"},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBFSYSOP\r\nJOS\xC3\x89 NU\xC3\x91"
       "EZ\r\n"},
      {"code page 437",
       "SYSOP\r\nJOS\x90 NU\xA5"
       "EZ\r\n"},
      {"code page 437, small letters",
       "sysop\r\njos\x82 nu\xA4"
       "ez\r\n"},
  };
  for (const auto& [kind, text] : files) {
    WriteBytes(bank(), BytesOf({sysop, jose, idle}));
    std::filesystem::remove(purged());
    testing::WriteText(dir_.File("keep.txt"), text);
    EXPECT_EQ(Run({"/DAYS:1", "/KEEP:" + dir_.File("keep.txt")}), 0) << kind;
    EXPECT_EQ(testing::NamesIn(ReadBytes(bank())), (std::vector<std::string>{"JOS\x90 NU\xA5"
                                                                             "EZ",
                                                                             "SYSOP"}))
        << kind << ": " << Said();
  }
}

// A keep list in UTF-16 (Notepad's "Unicode") would keep nobody: the run stops untouched.
TEST_F(RestoreTest, AKeepListInUtf16StopsTheRunUntouched) {
  WriteBytes(bank(), BytesOf({LiveAccount("SYSOP", "240101")}));
  for (const std::string& text : {std::string("\xFF\xFES\0Y\0S\0O\0P\0\r\0\n\0", 14),
                                  std::string("\xFE\xFF\0S\0Y\0S\0O\0P\0\r\0\n", 14)}) {
    testing::WriteText(dir_.File("keep.txt"), text);
    EXPECT_NE(Refused({"/DAYS:1", "/KEEP:" + dir_.File("keep.txt")}).find("is UTF-16 text"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace hord
