// What HordEdit and HordList read from the sysop: a --where expression, a `set` change, two
// exports to compare and the bytes of a record to try the first two on, cut at zero bytes in
// that order. Nothing may crash, and what is taken must hold together.
#include <algorithm>

#include "account_text/command_line_error.h"
#include "account_text/csv_reader.h"
#include "account_text/export_edits.h"
#include "account_text/field_assignment.h"
#include "account_text/where_filter.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields = hord::fuzz::Fields(data, size);
  fields.resize(5);
  hord::AccountRecord record = hord::AccountRecord::Empty();
  std::copy_n(fields[4].begin(), std::min(fields[4].size(), record.bytes().size()),
              record.bytes().begin());
  hord::FakeClock clock;
  const hord::DateUnit dates(clock);
  try {
    const hord::WhereFilter where = hord::ParseWhere(fields[0], dates);
    where.Matches(record, 1);
  } catch (const hord::CommandLineError&) {
  }
  try {
    const hord::FieldAssignment change = hord::ParseAssignment(fields[1], dates);
    hord::AccountRecord changed = record;
    if (!hord::ApplyAssignment(change, changed) && change.op != hord::FieldAssignment::Op::kSet) {
      const hord::CounterRange range = hord::EditorRange(change.field);
      const int32_t value = hord::NumberAsRead(changed, change.field);
      if (value < range.minimum || value > range.maximum) __builtin_trap();
    }
  } catch (const hord::CommandLineError&) {
  }
  // A row read for one cell alone has that cell and the count of a whole read.
  hord::CsvReader whole(fields[3]);
  hord::CsvReader quick(fields[3]);
  hord::CsvRow row;
  hord::CsvRow quick_row;
  for (size_t cell = 0; whole.Next(row); ++cell) {
    if (!quick.Next(quick_row, cell % 3) || quick_row.cells.size() != row.cells.size() ||
        quick_row.line != row.line || quick_row.position != row.position ||
        (cell % 3 < row.cells.size() && quick_row.cells[cell % 3] != row.cells[cell % 3])) {
      __builtin_trap();
    }
  }
  if (quick.Next(quick_row) || whole.fault().has_value() != quick.fault().has_value()) {
    __builtin_trap();
  }
  try {
    const hord::ExportEdits edits =
        hord::CompareExports({"BEFORE", fields[2]}, {"AFTER", fields[3]}, dates);
    for (const hord::AccountEdit& edit : edits.edits) {
      if ((edit.changed & ~edits.columns).any() || edit.changed.none()) __builtin_trap();
      if (edit.after.NameView().empty() || edit.after.NameView()[0] == '*') __builtin_trap();
    }
  } catch (const hord::BadInput& bad) {
    if (bad.errors().empty()) __builtin_trap();
  }
  return 0;
}
