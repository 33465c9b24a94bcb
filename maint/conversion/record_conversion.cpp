#include "maint/conversion/record_conversion.h"

#include <sys/stat.h>

#include "bank/data_bank.h"
#include "dos/record_stream.h"
#include "dos/wait_within.h"
#include "maint/conversion/foreign_records.h"

namespace hord {
namespace {

constexpr uint16_t kStreamRecords = 100;
constexpr int32_t kCountStep = 100;
// Indexes start at 0, so the last one is one below the number of records.
constexpr int32_t kLastBankIndex = DataBank::kMaxRecords - 1;

// Whole records in the foreign file before the import reads it, so that a read that fails
// part-way is told from the end of the file.
int64_t RecordsInFile(FileSystem& files, const FileName& name, uint16_t record_size) {
  struct stat info;
  // With 0 expected, an import can't count as short; a file that doesn't open is reported by Run
  // on its own account.
  if (files.PathStatus(name.HostPath(files), info).failed()) return 0;
  // The division drops an incomplete record at the end: 150 bytes of 69-byte records count as 2,
  // and the 12 left over are ignored.
  return static_cast<int64_t>(info.st_size) / record_size;
}

class Converter {
 public:
  // Constructing the data bank adds the empty record where one is needed, so this has happened
  // before Run asks for the permission bits or the last index.
  Converter(DosFiles& files, ConversionKind kind, const FileName& bank_name,
            const FileName& foreign_name, ConversionProgress& progress)
      : files_(files),
        kind_(kind),
        foreign_name_(foreign_name),
        progress_(progress),
        bank_(files.file_system(), bank_name, EmptyBankPolicy::kAddEmptyRecord) {}

  ConversionResult Run() {
    const uint16_t record_size = IsVaultex() ? VaultexRecord::kSize : Hord2aRecord::kSize;
    // Only an import needs the expected number; an export learns of trouble from the stream's
    // short writes.
    const int64_t expected =
        IsExport(kind_) ? 0 : RecordsInFile(files_.file_system(), foreign_name_, record_size);
    // An export's foreign file holds what the data bank holds (the Hord 2.a one its passwords
    // too): a new one gets the data bank's permission bits, not the umask's.
    RecordStream stream =
        IsExport(kind_)
            ? RecordStream(files_, MakeEmptyFile(files_, foreign_name_, bank_.PermissionBits()),
                           kStreamRecords, record_size)
            : RecordStream(files_, foreign_name_, kStreamRecords, record_size);
    // Remembered now because the stream is closed by the time the result is worked out.
    const bool opened = stream.is_open();
    progress_.Started();
    // A foreign file that could not be opened takes no record: nothing is read or counted.
    if (opened) ConvertAll(stream);
    // Shows the remainder that the steps of 100 leave out: 250 records are shown as 100, 200 and
    // then 250.
    progress_.Count(result_.converted);
    stream.Close();
    if (!opened) {
      result_.foreign_file_failed = true;
    } else if (IsExport(kind_)) {
      // Asked after Close, so that a write made while closing is counted too.
      result_.foreign_file_failed = stream.had_short_write();
    } else {
      // Fewer records than expected mean a failed read only when nothing else explains them; a
      // full bank or a locked record has its own message. If 12 were expected and 7 came with
      // neither flag set, the file failed.
      result_.foreign_file_failed =
          !result_.bank_full && result_.locked_record < 0 && result_.converted < expected;
    }
    if (opened) NoteChange();
    return result_;
  }

 private:
  using RecordStep = void (Converter::*)(RecordStream&);

  // The change log's line: what the conversion wrote, and why it stopped short.
  void NoteChange() {
    const std::string format = IsVaultex() ? "Vaultex 1.6" : "Hord 2.a";
    const std::string count = std::to_string(result_.converted) + " records";
    std::string change =
        IsExport(kind_)
            ? format + " file written: " + count + " exported from the data bank " +
                  bank_.file_name().DisplayText()
            : "imported " + count + " from the " + format + " file " + foreign_name_.DisplayText();
    if (result_.locked_record >= 0) {
      // Indexes count from 0 but the operator's records from 1, so index 4 is named as record 5.
      change += "; stopped at record " + std::to_string(result_.locked_record + 1) + ", locked";
    } else if (result_.bank_full) {
      change += "; stopped, the data bank is full";
    } else if (result_.foreign_file_failed) {
      change += "; not completed, file error";
    }
    // The note goes to the file that was changed: the foreign file for an export, the data bank
    // for an import.
    files_.host().change_log().Note(IsExport(kind_) ? foreign_name_ : bank_.file_name(), change);
  }

  bool IsVaultex() const {
    return kind_ == ConversionKind::kImportVaultex || kind_ == ConversionKind::kExportVaultex;
  }

  void ConvertAll(RecordStream& stream) {
    switch (kind_) {
      case ConversionKind::kImportVaultex:
        ImportLoop(stream, &Converter::FromVaultex);
        break;
      case ConversionKind::kImportHord2a:
        ImportLoop(stream, &Converter::FromHord2a);
        break;
      case ConversionKind::kExportVaultex:
        ExportLoop(stream, &Converter::ToVaultex);
        break;
      case ConversionKind::kExportHord2a:
        ExportLoop(stream, &Converter::ToHord2a);
        break;
    }
  }

  void Converted(int32_t count) {
    result_.converted = count;
    if (count % kCountStep == 0) progress_.Count(count);
  }

  // The i-th foreign record replaces data bank record i while i is a record the bank held when
  // the import began; the rest go at the bank's real end, after any caller the door appends
  // meanwhile. What was written is put on the disk once, at the end.
  void ImportLoop(RecordStream& stream, RecordStep read_one) {
    const int32_t existing = bank_.LastIndex() + 1;
    bank_.SyncWritesAtEnd();
    for (int32_t i = 1; !stream.AtEnd(); ++i) {
      if (i > kLastBankIndex) {
        result_.bank_full = true;
        break;
      }
      if (i < existing) bank_.GoTo(i);
      (this->*read_one)(stream);
      if (!(i < existing ? Replace() : Append())) break;
      Converted(i);
    }
    bank_.SyncWrites();
  }

  // `attempt` tried again while the record it writes stays locked, the screen told of the wait
  // when the first try fails and again when the wait ends.
  template <typename LockedIndex, typename Attempt>
  bool RetryLocked(LockedIndex locked_index, Attempt attempt) {
    bool waiting = false;
    const bool done = RetryWithin(files_.host().clock(), kLockedRecordWaitMs, [&] {
      if (attempt()) return true;
      if (!waiting) progress_.WaitingForRecord(locked_index());
      waiting = true;
      return false;
    });
    if (waiting) progress_.WaitOver();
    return done;
  }

  bool Replace() {
    if (RetryLocked([&] { return bank_.CurrentIndex(); },
                    [&] { return bank_.WriteCurrent() == RecordWrite::kWritten; })) {
      return true;
    }
    result_.locked_record = bank_.CurrentIndex();
    return false;
  }

  bool Append() {
    DataBank::Appended appended = DataBank::Appended::kLocked;
    RetryLocked([&] { return bank_.LastIndex() + 1; },
                [&] {
                  appended = bank_.AppendCurrent();
                  return appended != DataBank::Appended::kLocked;
                });
    if (appended == DataBank::Appended::kFull) result_.bank_full = true;
    if (appended == DataBank::Appended::kLocked) result_.locked_record = bank_.LastIndex() + 1;
    return appended == DataBank::Appended::kAppended;
  }

  void FromVaultex(RecordStream& stream) {
    VaultexRecord foreign;
    // Has to come before AddToBalance, which adds to what the record holds instead of replacing
    // it; the record still carries the values of the previous pass.
    bank_.BlankRecord();
    stream.Read(foreign.bytes().data());
    bank_.SetName(foreign.Name());
    bank_.AddToBalance(BalanceSelector::kTimeBalance, foreign.TimeBalance());
  }

  // Everything the Hord 2.a record does not hold stays a space, apart from the byte counters
  // and the novice flag; writing turns the blank charge counters into 0.
  void FromHord2a(RecordStream& stream) {
    using D = AccountRecord::Date;
    Hord2aRecord foreign;
    stream.Read(foreign.bytes().data());
    AccountRecord& record = bank_.record();
    record.bytes().fill(' ');
    record.SetName(foreign.Name());
    record.SetPassword(foreign.Password());
    record.SetTimeBalance(foreign.TimeBalance());
    record.SetDateField(D::kTimeStored, foreign.DateField(Hord2aRecord::Date::kTimeStored));
    record.SetTimeStored(foreign.TimeStored());
    record.SetDateField(D::kTimeUsed, foreign.DateField(Hord2aRecord::Date::kTimeUsed));
    record.SetTimeUsed(foreign.TimeUsed());
    // The fill above left spaces here, which would read as large numbers, so the byte counters
    // need an explicit 0.
    record.SetByteBalance(0);
    record.SetBytesStored(0);
    record.SetBytesUsed(0);
    record.SetNoviceMode('Y');
  }

  // Record 0 is exported as well, so a file exported and then imported again comes back one index
  // higher. A short write doesn't end the loop; Run asks the stream about it afterwards.
  void ExportLoop(RecordStream& stream, RecordStep write_one) {
    const int32_t last_index = bank_.LastIndex();
    for (int32_t index = 0; index <= last_index; ++index) {
      bank_.GoTo(index);
      bank_.ReadCurrent();
      (this->*write_one)(stream);
      Converted(index + 1);
    }
  }

  void ToVaultex(RecordStream& stream) {
    VaultexRecord foreign = VaultexRecord::Blank();
    foreign.SetName(bank_.ReadName());
    // The balance is a 16-bit field in the data bank, so the cast loses nothing.
    foreign.SetTimeBalance(static_cast<int16_t>(bank_.BalanceField(BalanceSelector::kTimeBalance)));
    stream.Write(foreign.bytes().data());
  }

  void ToHord2a(RecordStream& stream) {
    using D = AccountRecord::Date;
    const AccountRecord& record = bank_.record();
    Hord2aRecord foreign = Hord2aRecord::Blank();
    foreign.SetName(record.Name());
    foreign.SetPassword(record.Password());
    foreign.SetTimeBalance(record.TimeBalance());
    foreign.SetDateField(Hord2aRecord::Date::kTimeStored, record.DateField(D::kTimeStored));
    foreign.SetTimeStored(record.TimeStored());
    foreign.SetDateField(Hord2aRecord::Date::kTimeUsed, record.DateField(D::kTimeUsed));
    foreign.SetTimeUsed(record.TimeUsed());
    stream.Write(foreign.bytes().data());
  }

  DosFiles& files_;
  ConversionKind kind_;
  // Held by reference: the caller's name must outlive the Converter, which it does because
  // ConvertRecords runs and drops it within one statement.
  const FileName& foreign_name_;
  ConversionProgress& progress_;
  DataBank bank_;
  ConversionResult result_;
};

}  // namespace

bool IsExport(ConversionKind kind) {
  return kind == ConversionKind::kExportVaultex || kind == ConversionKind::kExportHord2a;
}

ConversionResult ConvertRecords(DosFiles& files, ConversionKind kind, const FileName& bank_name,
                                const FileName& foreign_name, ConversionProgress& progress) {
  return Converter(files, kind, bank_name, foreign_name, progress).Run();
}

}  // namespace hord
