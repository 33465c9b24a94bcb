#include "maint/demo/demo_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bank/data_bank.h"
#include "doorfiles/config_file.h"
#include "doorfiles/security_table.h"
#include "doorfiles/summary_table.h"
#include "dos/door_file.h"
#include "dos/file_exists.h"
#include "dos/numbers.h"
#include "dos/replacing_save.h"
#include "platform/clock.h"
#include "platform/files/file_ops.h"
#include "platform/files/new_file.h"
#include "platform/files/text_file.h"
#include "platform/files/typed_file.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// The names checked before anything is written. A file that a maker below creates has to be listed
// here too, or an existing one would not stop the demo.
constexpr const char* kFiles[] = {"HORD.CFG", "HORD.DAT", "HORD.TBL", "HORD.SUM",
                                  "HORDW",    "HORDC",    "HORDHLP"};

// The texts the door shows its callers; the configuration editor wants them to exist.
struct DoorText {
  const char* file;
  // The writer looks at the first character of all three, so none may be null; an empty one is
  // skipped.
  const char* lines[3];
};
constexpr DoorText kDoorTexts[] = {
    {"HORDW",
     {"Welcome to the Hoardhouse!", "Store your spare time and bytes here,",
      "and take them back on a later call."}},
    {"HORDC",
     {"Thank you for using the Hoardhouse.", "Your balances are kept until your next call.", ""}},
    {"HORDHLP",
     {"S - Store time or bytes in the bank.", "W - Withdraw time or bytes.",
      "Q - Quit back to the board."}},
};

// The order matters: a name's position decides its password, whether it is idle or empty, and
// which numbers it draws. A name put in the middle changes the accounts after it, so new ones
// belong at the end.
const char* const kNames[] = {
    "JOHN SMITH",     "MARY JONES",      "SYSOP",         "BOB WILLIAMS",      "LINDA BROWN",
    "DAVE MILLER",    "SUSAN DAVIS",     "FRANK WILSON",  "KAREN MOORE",       "TOM TAYLOR",
    "NANCY ANDERSON", "PAUL THOMAS",     "BETTY JACKSON", "MARK WHITE",        "CAROL HARRIS",
    "STEVE MARTIN",   "DONNA THOMPSON",  "GARY GARCIA",   "RUTH MARTINEZ",     "LARRY ROBINSON",
    "HELEN CLARK",    "JERRY RODRIGUEZ", "SANDRA LEWIS",  "WALTER LEE",        "SHARON WALKER",
    "Modem Mike",     "The Wanderer",    "ZMODEM ZACK",   "ALICE COOPERSMITH", "RENE LAFLEUR",
    "OLD TIMER",      "NEW CALLER",      "JOSE ALVAREZ",  "ANNA KOWALSKI",     "CHRIS O'BRIEN",
    "PAT MCGEE",
};

// A small fixed sequence, so every demo is the same.
class Sequence {
 public:
  // Gives 0 to below - 1, and below must not be 0. The multiplication wraps at 32 bits, and the
  // shift drops the low bits, which repeat quickly in a generator of this kind. The first call,
  // Next(600), gives 265, the first account's time balance.
  uint32_t Next(uint32_t below) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % below;
  }

 private:
  uint32_t state_ = 1991;
};

// The date `days` before today as YYMMDD.
std::string DaysAgo(Clock& clock, int days) {
  LocalTime now = clock.Now();
  tm day{};
  day.tm_year = now.year - 1900;
  day.tm_mon = now.month - 1;
  // May be zero or negative until timegm sorts it out: 15 days before 10 March 1992 is day -5 of
  // March, which becomes 24 February and the text 920224.
  day.tm_mday = now.day - days;
  day.tm_hour = 12;
  ::timegm(&day);  // normalises the day count into a calendar date
  // tm_year counts from 1900, so 2005 is 105 and the remainder gives 05.
  return TwoDigits(static_cast<int16_t>(day.tm_year % 100)) +
         TwoDigits(static_cast<int16_t>(day.tm_mon + 1)) +
         TwoDigits(static_cast<int16_t>(day.tm_mday));
}

PackedReal Packed(double value) {
  PackedReal packed;
  // The conversion's result is used without a test, so the value must be one that Real6 can hold.
  // The callers pass eighths and quarters below 1, which are exact in binary.
  PackReal(*Real6FromDouble(value), packed);
  return packed;
}

FileName In(const std::string& folder, const char* name) {
  return FileName::FromHost(folder + "/" + name);
}

// A new bank, written whole: the empty first record a new bank gets, then the accounts, as the
// data bank writes them (normalised); no door runs in the new folder.
void MakeAccounts(Host& host, const FileName& name) {
  Clock& clock = host.clock();
  std::vector<AccountRecord> records = {AccountRecord::Empty()};
  Sequence random;
  int index = 0;
  for (const char* account_name : kNames) {
    AccountRecord& account = records.emplace_back(AccountRecord::Empty());
    account.SetName(account_name);
    const bool idle = index % 7 == 5;   // some callers have not been seen for a long time
    const bool empty = index % 9 == 4;  // and some keep nothing in the bank
    account.SetPassword(std::string(account_name).substr(0, 4) + std::to_string(1000 + index * 37));
    account.SetTimeBalance(empty ? 0 : static_cast<int16_t>(random.Next(600)));
    account.SetTimeStored(static_cast<int16_t>(random.Next(60)));
    account.SetTimeUsed(static_cast<int16_t>(random.Next(45)));
    account.SetByteBalance(empty ? 0 : static_cast<int32_t>(random.Next(4000) * 1024));
    account.SetBytesStored(static_cast<int16_t>(random.Next(900)));
    account.SetBytesUsed(static_cast<int16_t>(random.Next(700)));
    const int last_on =
        idle ? 400 + static_cast<int>(random.Next(500)) : static_cast<int>(random.Next(90));
    account.SetDateField(AccountRecord::Date::kLastOn, DaysAgo(clock, last_on));
    account.SetDateField(AccountRecord::Date::kTimeStored, DaysAgo(clock, last_on + 3));
    account.SetDateField(AccountRecord::Date::kTimeUsed, DaysAgo(clock, last_on + 1));
    account.SetDateField(AccountRecord::Date::kBytesStored, DaysAgo(clock, last_on + 10));
    account.SetDateField(AccountRecord::Date::kBytesUsed, DaysAgo(clock, last_on));
    account.SetTimeCharges(static_cast<uint16_t>(random.Next(40)));
    account.SetByteCharges(static_cast<uint16_t>(random.Next(25)));
    account.SetFracTimeCharge(Packed(random.Next(8) / 8.0));
    account.SetFracByteCharge(Packed(random.Next(4) / 4.0));
    account.SetNoviceMode(index % 3 == 0 ? 'Y' : 'N');
    account.Normalise();
    // Two callers who left: their records are free for the next new account.
    const std::string_view gone = account_name;
    if (gone == "GARY GARCIA" || gone == "NEW CALLER") account = AccountRecord::Empty();
    ++index;
  }
  TypedFile bank(host.files(), name, AccountRecord::kSize);
  bank.Rewrite(kPrivateMode);  // it holds passwords
  for (const AccountRecord& record : records) bank.Write(record.bytes().data());
  bank.Close();  // on the disk, with its name in the folder
}

// The rows below are filled in by position, so the order of these members must match them.
struct Level {
  int16_t level;
  int16_t max_time, time_per_day;
  int32_t max_bytes;
  int16_t bytes_per_day;
  double time_charge, byte_charge;
  int16_t new_time, new_bytes;
};

void MakeSecurityTable(Host& host, const FileName& name) {
  // The 16-bit columns must stay within 32767, which is why 32000 is near the top of what a row
  // can ask for.
  const Level levels[] = {
      {10, 60, 30, 512, 256, 5.0, 10.0, 10, 0},
      {20, 120, 60, 2048, 1024, 2.5, 5.0, 15, 100},
      {30, 240, 90, 4096, 2048, 1.0, 2.0, 20, 200},
      {50, 480, 120, 16384, 8192, 0.5, 1.0, 30, 500},
      {80, 960, 240, 65536, 16384, 0.25, 0.5, 60, 1000},
      {100, 2000, 480, 262144, 32000, 0.0, 0.0, 120, 4000},
      {110, 32000, 1440, 999999999, 32000, 0.0, 0.0, 240, 8000},
  };
  SecurityTable table(host, name);  // a new table starts with level 0
  for (const Level& l : levels) {
    table.AddEntry();
    // Loads the added entry so that Entry() refers to it; the changes reach the table with
    // WriteCurrent.
    table.ReadCurrent();
    SecurityEntry& entry = table.Entry();
    entry.level = l.level;
    entry.max_time_balance = l.max_time;
    entry.max_time_per_day = l.time_per_day;
    entry.max_byte_balance = l.max_bytes;
    entry.max_bytes_per_day = l.bytes_per_day;
    entry.annual_time_charge = *Real6FromDouble(l.time_charge);
    entry.annual_byte_charge = *Real6FromDouble(l.byte_charge);
    entry.new_user_time = l.new_time;
    entry.new_user_bytes = l.new_bytes;
    table.WriteCurrent();
  }
  table.SortByLevel();
}

void MakeSummary(Host& host, const FileName& name, const FileName& data_bank) {
  SummaryTable summary(host, name);
  SummaryTable::TotalArray& totals = summary.Totals();
  totals[kTotalTimeStored] = 18250;
  totals[kTotalTimeUsed] = 9120;
  totals[kPenalizedTime] = 340;
  totals[kTotalBytesStored] = 98304000;  // eight digits: the most the summary editor shows
  totals[kTotalBytesUsed] = 81920000;
  totals[kPenalizedBytes] = 1048576;
  totals[kTimeStorageCharges] = 412;
  totals[kByteStorageCharges] = 275;
  summary.RescanBalances(data_bank);
  if (summary.Save() != DoorFileOutcome::kDone) {
    throw Refusal("The demo's summary " + name.DisplayText() + " could not be written.");
  }
}

// The texts as the door's editor keeps them, each put on the disk whole by a replacing save.
void MakeDoorTexts(Host& host, const std::string& folder) {
  for (const DoorText& text : kDoorTexts) {
    std::string lines;
    for (const char* line : text.lines) {
      if (*line != '\0') lines += std::string(line) + "\r\n";
    }
    DoorFile file(host.files(), host.clock(), In(folder, text.file), 0);
    if (file.Replace("", lines) != DoorFileOutcome::kDone) {
      RaiseRunTimeError(file.code(), "write", In(folder, text.file).DisplayText());
    }
  }
}

void RequireSyncedFolder(FileSystem& files, const FileName& name) {
  if (SyncFolderOf(files, name.HostPath(files)).failed()) {
    RaiseRunTimeError(kDiskWriteError, "write", name.DisplayText());
  }
}

// Says, while it is there, that the demo's files beside it are a make that has not finished:
// a make that stopped part way leaves it, and the next one starts that folder afresh.
constexpr const char* kUnfinished = "DEMO.UNFINISHED";

}  // namespace

void MakeDemoFolder(Host& host, DosFiles& files, const std::string& folder) {
  if (FileResult made = host.files().MakeFolder(folder, 0777);
      made.failed() && made.error != EEXIST) {
    throw Refusal("The folder " + folder + " could not be made: " + std::strerror(made.error) +
                  ".");
  }
  const FileName unfinished = In(folder, kUnfinished);
  // Only a marker that is surely there, a plain file this user made, lets the demo's files
  // beside it be made anew: one another user put in a folder both may write does not.
  struct stat marker_status;
  const FileResult looked =
      host.files().EntryStatus(unfinished.HostPath(host.files()), marker_status);
  if (looked.failed() && looked.error != ENOENT) {
    RaiseRunTimeError(DosCodeForErrno(looked.error), "open", unfinished.DisplayText());
  }
  const bool restart =
      looked.ok() && S_ISREG(marker_status.st_mode) && marker_status.st_uid == ::geteuid();
  if (looked.ok() && !restart) {
    throw Refusal("The folder " + folder + " holds a " + kUnfinished +
                  " that is not a file of this user's; the demo is not made there.");
  }
  for (const char* file : kFiles) {
    if (!FileExists(host.files(), In(folder, file))) continue;
    if (!restart) {
      throw Refusal("The folder " + folder + " already holds " + file +
                    "; the demo is made only where none of its files is.");
    }
    EraseFile(host.files(), In(folder, file));  // what the unfinished make wrote
  }
  if (!restart) {
    TextFile marker(host.files(), unfinished);
    marker.Rewrite();
    marker.WriteLine("make_demo is making the demo in this folder, or was stopped doing it.");
    marker.Close();
    RequireSyncedFolder(host.files(), unfinished);
  }
  ConfigFile config(files, In(folder, "HORD.CFG"));  // the door's defaults
  MakeAccounts(host, In(folder, "HORD.DAT"));
  MakeSecurityTable(host, In(folder, "HORD.TBL"));
  MakeSummary(host, In(folder, "HORD.SUM"), In(folder, "HORD.DAT"));
  MakeDoorTexts(host, folder);
  // Nothing but the demo: an old copy a swap could not erase at once goes too.
  for (const char* file : kFiles) {
    RemoveLeftovers(host.files(), In(folder, file).HostPath(host.files()));
  }
  // Every file is on the disk; only now is the demo finished.
  EraseFile(host.files(), unfinished);
  RequireSyncedFolder(host.files(), unfinished);
}

}  // namespace hord
