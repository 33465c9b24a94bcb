// The record loops of the four conversions between the Hord 2.2 data bank and the older
// Vaultex 1.6 and Hord 2.a data files, apart from their screens.
//
// The imports write the i-th foreign record as data bank record i while the bank held that
// record when the import began, so record 0 and every record past the last one written stay as
// they were; the records after those go at the bank's real end, behind any caller the door
// appends meanwhile. They never pass the data bank's last index (32,766) and stop there
// instead. The bank is synced once, when the import ends. The exports write every data bank record,
// deleted ones included, over a foreign file emptied first. Foreign records go through a record
// stream of 100 records; the data bank is opened and closed by each of its own operations.
#pragma once

#include <cstdint>

#include "dos/dos_files.h"
#include "dos/wait_within.h"
#include "platform/files/file_name.h"

namespace hord {

enum class ConversionKind { kImportVaultex, kExportVaultex, kImportHord2a, kExportHord2a };

bool IsExport(ConversionKind kind);

// What a conversion tells its screen while it runs.
class ConversionProgress {
 public:
  virtual ~ConversionProgress() = default;
  // The foreign file is open and the record loop begins.
  virtual void Started() = 0;
  // Records converted so far: after every 100th record, and once more at the end.
  virtual void Count(int32_t converted) = 0;
  // An import waits for data bank record `index`, which another program holds locked; said
  // once, when the wait begins. A progress that shows no waits ignores it.
  virtual void WaitingForRecord(int32_t /*index*/) {}
  // The wait told by `WaitingForRecord` is over, the record written or given up.
  virtual void WaitOver() {}
};

struct ConversionResult {
  int32_t converted = 0;
  // An import stopped at the data bank's last index with foreign records left over.
  bool bank_full = false;
  // The foreign file could not be opened, read to its end, or written in full; the retrying
  // layer has shown why.
  bool foreign_file_failed = false;
  // An import stopped at this data bank record, which another program kept locked for the
  // whole of `kLockedRecordWaitMs`; -1 when none did.
  int32_t locked_record = -1;
};

// Opens the data bank (a missing or empty one gets the empty record first), empties the
// foreign file for an export, and converts; each record an import writes is written under a
// lock on it, waiting on the host's clock while another program holds it. Failures of the data
// bank file raise the numbered run-time error.
ConversionResult ConvertRecords(DosFiles& files, ConversionKind kind, const FileName& bank_name,
                                const FileName& foreign_name, ConversionProgress& progress);

}  // namespace hord
