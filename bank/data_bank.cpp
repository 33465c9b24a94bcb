#include "bank/data_bank.h"

#include <algorithm>

#include "bank/account_changes.h"
#include "dos/strings.h"
#include "platform/refusal.h"

namespace hord {
namespace {

// Whole-file scans read this much at a time; single reads and writes touch only their record.
constexpr size_t kScanBufferBytes = 64 * 1024;
constexpr int64_t kLargestTotal = 2'147'483'647;

int32_t Clamped(int64_t total) { return static_cast<int32_t>(std::min(total, kLargestTotal)); }

Refusal TooLarge(const FileName& name, int64_t records) {
  return Refusal("The data bank ", name.DisplayText(),
                 " holds " + std::to_string(records) +
                     " records, more than the 32767 that can be indexed. It was not changed.");
}

Refusal Full(const FileName& name) {
  return Refusal("The data bank ", name.DisplayText(),
                 " is full: it holds the 32767 records that can be indexed. Nothing was written.");
}

// Scans read ahead while they run and drop the buffer when they end.
class ScanBuffer {
 public:
  explicit ScanBuffer(TypedFile& file) : file_(file) { file_.SetReadAhead(kScanBufferBytes); }
  ~ScanBuffer() { file_.SetReadAhead(0); }

 private:
  TypedFile& file_;
};

}  // namespace

DataBank::DataBank(FileName name, EmptyBankPolicy empty)
    : file_(std::move(name), AccountRecord::kSize) {
  BlankRecord();
  bool missing = !file_.Exists();
  if (missing) {
    file_.Rewrite(kPrivateMode);  // it will hold passwords
    file_.Close();
  }
  OpenFile();
  bool needs_empty_record =
      missing || (empty == EmptyBankPolicy::kAddEmptyRecord && last_index_ < 0);
  CloseFile();
  if (needs_empty_record) {
    WriteCurrent();
    OpenFile();
    CloseFile();
  }
}

DataBank::~DataBank() { CloseFile(); }

void DataBank::OpenFile() {
  file_.Reset(FileAccess::kReadWrite);
  // Taken at every open: the door may have grown the file since the last operation.
  int64_t records = file_.known_records();
  if (records > kMaxRecords) {
    file_.Close();
    throw TooLarge(file_.name(), records);
  }
  last_index_ = static_cast<int32_t>(records) - 1;
}

mode_t DataBank::PermissionBits() {
  OpenFile();
  mode_t bits = file_.PermissionBits();
  CloseFile();
  return bits;
}

void DataBank::CloseFile() {
  if (file_.is_open()) file_.Close();
}

void DataBank::BlankRecord() {
  record_ = AccountRecord::Empty();
  compare_copy_ = record_;
}

void DataBank::ReadCurrent() {
  OpenFile();
  ReadOpenRecord();
}

bool DataBank::ReadCurrentWithinFile() {
  OpenFile();
  // The count the open just took is the file as it is now; no extra size query. An emptied
  // file is left to the read, which fails as it always did.
  const bool shrunk = last_index_ >= 0 && current_index_ > last_index_;
  if (shrunk) GoTo(current_index_);
  ReadOpenRecord();
  return shrunk;
}

void DataBank::ReadOpenRecord() {
  file_.Seek(current_index_);
  file_.Read(record_.bytes().data());
  CloseFile();
  frac_time_value_ = UnpackReal(record_.FracTimeCharge());
  frac_byte_value_ = UnpackReal(record_.FracByteCharge());
  if (record_.NoviceMode() != 'Y' && record_.NoviceMode() != 'N') record_.SetNoviceMode('Y');
  record_.Normalise();
  compare_copy_ = record_;
}

void DataBank::WriteCurrent() {
  if (current_index_ >= kMaxRecords) {
    throw Full(file_.name());
  }
  record_.Normalise();
  OpenFile();
  file_.Seek(current_index_);
  file_.Write(record_.bytes().data());
  CloseFile();
}

bool DataBank::WriteCurrentIfUnmoved() {
  record_.Normalise();
  AccountRecord on_disk;  // a scratch copy: the edits in the buffer stay as they are
  OpenFile();
  bool unmoved = current_index_ >= 0 && current_index_ <= last_index_;
  if (unmoved) {
    file_.Seek(current_index_);
    file_.Read(on_disk.bytes().data());
    unmoved = on_disk.Name() == compare_copy_.Name();
  }
  if (unmoved) {
    file_.Seek(current_index_);
    file_.Write(record_.bytes().data());
  }
  CloseFile();
  if (unmoved) NoteChange(record_, "saved", ChangeList(ChangedFields(on_disk, record_), false));
  return unmoved;
}

void DataBank::NoteChange(const AccountRecord& account, std::string_view what,
                          const std::string& fields) {
  if (change_log_ == nullptr) return;
  change_log_->Note(file_.name(), "account " + QuotedName(account.NameView()) + " (record " +
                                      std::to_string(current_index_ + 1) + ") " +
                                      std::string(what) + (fields.empty() ? "" : ": " + fields));
}

void DataBank::SettleEdits() {
  record_.SetPassword(UpperString(record_.Password()));
  uint8_t novice = UpperChar(record_.NoviceMode());
  record_.SetNoviceMode(novice == 'Y' || novice == 'N' ? novice : compare_copy_.NoviceMode());
  PackedReal packed;
  PackReal(frac_time_value_, packed);
  record_.SetFracTimeCharge(packed);
  PackReal(frac_byte_value_, packed);
  record_.SetFracByteCharge(packed);
}

bool DataBank::IsChanged() const {
  const AccountRecord& a = record_;
  const AccountRecord& b = compare_copy_;
  using D = AccountRecord::Date;
  if (a.Name() != b.Name() || a.Password() != b.Password()) return true;
  if (a.TimeBalance() != b.TimeBalance() ||
      a.DateField(D::kTimeStored) != b.DateField(D::kTimeStored) ||
      a.TimeStored() != b.TimeStored() || a.DateField(D::kTimeUsed) != b.DateField(D::kTimeUsed) ||
      a.TimeUsed() != b.TimeUsed()) {
    return true;
  }
  if (a.ByteBalance() != b.ByteBalance() ||
      a.DateField(D::kBytesStored) != b.DateField(D::kBytesStored) ||
      a.BytesStored() != b.BytesStored() ||
      a.DateField(D::kBytesUsed) != b.DateField(D::kBytesUsed) || a.BytesUsed() != b.BytesUsed()) {
    return true;
  }
  if (a.DateField(D::kLastOn) != b.DateField(D::kLastOn) || a.NoviceMode() != b.NoviceMode() ||
      a.TimeCharges() != b.TimeCharges() || a.ByteCharges() != b.ByteCharges()) {
    return true;
  }
  // Fractional charges count as changed only when they show differently at three decimals.
  auto shown = [](const PackedReal& p) { return RealToText(UnpackReal(p), 6, 3); };
  return shown(a.FracTimeCharge()) != shown(b.FracTimeCharge()) ||
         shown(a.FracByteCharge()) != shown(b.FracByteCharge());
}

bool DataBank::FindByName(std::string_view name) {
  if (record_.NameView() == name) return true;
  int32_t remembered = current_index_;
  first_free_slot_ = 0;
  current_index_ = 0;
  OpenFile();
  {
    ScanBuffer scan(file_);
    // The count taken at the open marks the end, so the scan makes no size query per record.
    const int32_t records = last_index_ + 1;
    for (int32_t read = 0; read < records && record_.NameView() != name; ++read) {
      file_.Read(record_.bytes().data());
      std::string_view found = record_.NameView();
      if (!found.empty() && found[0] == '*' && first_free_slot_ == 0)
        first_free_slot_ = current_index_;
      if (found != name) ++current_index_;
    }
  }
  CloseFile();
  if (record_.NameView() == name) return true;
  current_index_ = remembered;
  return false;
}

bool DataBank::IsFull() { return last_index_ + 1 >= kMaxRecords; }

void DataBank::AddAccount(std::string_view name) {
  OpenFile();
  if (first_free_slot_ > 0) {
    current_index_ = first_free_slot_;
  } else {
    if (IsFull()) {
      CloseFile();
      throw Full(file_.name());
    }
    ++last_index_;
    current_index_ = last_index_;
  }
  CloseFile();
  BlankRecord();
  record_.SetName(name);
  WriteCurrent();
  OpenFile();
  CloseFile();
  NoteChange(record_, "added", "");
}

void DataBank::DeleteCurrent() {
  const AccountRecord deleted = compare_copy_;
  BlankRecord();
  WriteCurrent();
  // Said under the name it had, with what it held.
  NoteChange(deleted, "deleted", ChangeList(ChangedFields(deleted, record_), false));
}

BalanceSums DataBank::SumBalances() {
  int64_t time_total = 0;
  int64_t byte_total = 0;
  BalanceSums sums;
  int32_t remembered = current_index_;
  current_index_ = 0;
  OpenFile();
  {
    ScanBuffer scan(file_);
    for (int32_t read = 0; read <= last_index_; ++read) {
      file_.Read(record_.bytes().data());
      // A blank or negative balance counts as 0, as Normalise would make it.
      int16_t time = record_.TimeBalance();
      if (time > 0 && time != AccountRecord::kBlank16) {
        ++sums.time_accounts;
        time_total += time;
      }
      int32_t bytes = record_.ByteBalance();
      if (bytes > 0 && bytes != AccountRecord::kBlank32) {
        ++sums.byte_accounts;
        byte_total += bytes;
      }
    }
    record_.Normalise();
  }
  CloseFile();
  current_index_ = remembered;
  sums.time_total = Clamped(time_total);
  sums.byte_total = Clamped(byte_total);
  return sums;
}

int32_t DataBank::BalanceField(BalanceSelector selector) const {
  switch (selector) {
    case BalanceSelector::kTimeBalance:
      return record_.TimeBalance();
    case BalanceSelector::kByteBalance:
      return record_.ByteBalance();
    case BalanceSelector::kBytesStored:
      return record_.BytesStored();
    case BalanceSelector::kBytesUsed:
      return record_.BytesUsed();
    case BalanceSelector::kTimeStored:
      return record_.TimeStored();
    case BalanceSelector::kTimeUsed:
      return record_.TimeUsed();
  }
  return 0;
}

void DataBank::AddToBalance(BalanceSelector selector, int16_t amount) {
  if (selector == BalanceSelector::kTimeBalance) {
    // 16-bit arithmetic as stored: a sum past 32767 wraps, as it always did.
    uint16_t sum = static_cast<uint16_t>(static_cast<uint16_t>(record_.TimeBalance()) +
                                         static_cast<uint16_t>(amount));
    int16_t balance = static_cast<int16_t>(sum);
    record_.SetTimeBalance(balance == AccountRecord::kBlank16 ? AccountRecord::kBlank16 + 1
                                                              : balance);
  } else if (selector == BalanceSelector::kByteBalance) {
    uint32_t sum = static_cast<uint32_t>(record_.ByteBalance()) +
                   static_cast<uint32_t>(static_cast<int32_t>(amount));
    int32_t balance = static_cast<int32_t>(sum);
    record_.SetByteBalance(balance == AccountRecord::kBlank32 ? AccountRecord::kBlank32 + 1
                                                              : balance);
  }
}

void DataBank::GoTo(int32_t index) {
  if (index < 0) {
    current_index_ = 0;
  } else {
    current_index_ = std::min(index, last_index_);
  }
}

void DataBank::NextRecord() {
  if (current_index_ < last_index_) ++current_index_;
}

void DataBank::StepForward() { ++current_index_; }

void DataBank::PriorRecord() { --current_index_; }

void DataBank::NextTen() { current_index_ += 10; }

void DataBank::PriorTen() { current_index_ -= 10; }

}  // namespace hord
