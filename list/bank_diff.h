// What changed between two data banks, account by account: "what did last night's sort drop
// and change" is `HordList --diff HORD.BAK HORD.DAT`.
//
// Accounts are matched by name (exactly as stored); a name stored more than once is paired in
// file order, the first with the first. One line per difference (account_text/diff_writer.h
// gives their form), accounts in the order of OLD and then those only in BANK in theirs.
// Fields are compared as the programs read them (blank markers and negative counters as 0,
// NoviceMode Y unless Y or N, fractional charges at three decimals), so a sort's tidying is no
// difference.
#pragma once

#include <cstdint>
#include <string>

#include "list/bank_scan.h"
#include "platform/text_sink.h"

namespace hord {

struct BankDiff {
  int32_t differences = 0;
  BankScan old_scan;
  BankScan new_scan;
};

// Reads both banks whole (raising as `ScanBank` does) and writes the differences to `out`.
BankDiff WriteBankDiff(FileSystem& files, const std::string& old_bank, const std::string& new_bank,
                       bool json, bool with_passwords, TextSink& out);

}  // namespace hord
