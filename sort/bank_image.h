// The data bank as one read found it: every byte, taken at one moment under the run's locks.
// The run sorts from it, and the replacement checks the bank against it byte for byte, so
// what is sorted is exactly what is checked. A part record at the end is no record.
#pragma once

#include <cstdint>
#include <vector>

#include "bank/account_record.h"
#include "platform/files/file_name.h"

namespace hord {

class BankImage {
 public:
  // Refuses (`Refusal`) a bank of more records than can be indexed.
  BankImage(std::vector<uint8_t> bytes, const FileName& name);

  int32_t LastIndex() const { return records_ - 1; }
  // The record as a read of the bank leaves it (see `DataBank::AsShown`).
  AccountRecord Read(int32_t index) const;
  // The record as it is stored.
  AccountRecord Stored(int32_t index) const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Lets go of the bytes once the bank is replaced, before the run writes the lines of what it
  // purged: those of a purge of most of a full bank take as much room again. `LastIndex` stays;
  // the records are gone.
  void Release() { std::vector<uint8_t>().swap(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  int32_t records_ = 0;
};

}  // namespace hord
