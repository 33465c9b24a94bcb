// The lines of a difference between two versions of accounts, as HordList --diff writes them
// and HordEdit --test shows what it would change. One line per difference:
//   - NAME                          an account only in the old version
//   + NAME                          an account only in the new
//   ~ NAME: TimeBalance 10 -> 600   one line for each field that differs
//   * empty records: 3 -> 0         the empty records ("*") are counted, not listed
// Fields are compared as bank/account_changes.h compares them. A password shows as "password
// changed" unless passwords are asked for. As JSON, one object per difference:
//   {"change":"removed","name":"X"}   "added"   {"change":"empty records","old":3,"new":0}
//   {"change":"changed","name":"X","field":"TimeBalance","old":10,"new":600}
#pragma once

#include <cstdint>

#include "account_text/buffered_writer.h"
#include "bank/account_record.h"
#include "platform/text_sink.h"

namespace hord {

class DiffWriter {
 public:
  DiffWriter(bool json, bool with_passwords, TextSink& out)
      : json_(json), with_passwords_(with_passwords), writer_(out) {}

  void Removed(const AccountRecord& account) { Presence("removed", '-', account); }
  void Added(const AccountRecord& account) { Presence("added", '+', account); }
  // A line for each field that differs; none when none does.
  void Changed(const AccountRecord& before, const AccountRecord& after);
  // A line only when the counts differ.
  void EmptyRecords(int32_t before, int32_t after);

  int32_t differences() const { return differences_; }
  // What is gathered goes to the sink; call it at the end.
  void Flush() { writer_.Flush(); }

 private:
  void Presence(const char* change, char mark, const AccountRecord& account);
  std::string& Start();
  void End();

  bool json_;
  bool with_passwords_;
  BufferedWriter writer_;
  int32_t differences_ = 0;
};

}  // namespace hord
