// The records of the two older account data files that the conversion utility reads and
// writes. Neither file has a header; both are plain sequences of these records.
//
// Vaultex 1.6, 69 bytes:
//   0  26  name, counted (25)
//  26   2  time balance
//  28  41  not interpreted: never read, written as spaces
//
// Hord 2.a, 62 bytes: the first 62 bytes of the Hord 2.2 record, with length bytes where
// Hord 2.2 has reserved ones.
//   0  26  Name, counted (25)              51   2  TimeStored
//  26  16  Password, counted (15)          53   7  TimeUsedDate, counted (6)
//  42   2  TimeBalance                     60   2  TimeUsed
//  44   7  TimeStoredDate, counted (6)
//
// Integers are 16-bit signed, little-endian. A counted field is a length byte and its
// capacity in characters. These files come from elsewhere: a length byte above the capacity
// counts as the capacity, so nothing is ever read outside the field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hord {

class VaultexRecord {
 public:
  static constexpr size_t kSize = 69;
  static constexpr size_t kNameCapacity = 25;

  // Every byte a space, as the export starts each record.
  static VaultexRecord Blank();

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  std::string Name() const;
  void SetName(std::string_view name);  // cut to 25; bytes past the length left as they were
  int16_t TimeBalance() const;
  void SetTimeBalance(int16_t value);

 private:
  std::array<uint8_t, kSize> bytes_{};
};

class Hord2aRecord {
 public:
  static constexpr size_t kSize = 62;
  static constexpr size_t kNameCapacity = 25;
  static constexpr size_t kPasswordCapacity = 15;
  static constexpr size_t kDateCapacity = 6;

  static Hord2aRecord Blank();  // every byte a space

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  // Each text is cut to its capacity when set; bytes past the length are left as they were.
  std::string Name() const;
  void SetName(std::string_view name);
  std::string Password() const;
  void SetPassword(std::string_view password);
  enum class Date { kTimeStored, kTimeUsed };
  std::string DateField(Date which) const;
  void SetDateField(Date which, std::string_view date);

  int16_t TimeBalance() const;
  void SetTimeBalance(int16_t value);
  int16_t TimeStored() const;
  void SetTimeStored(int16_t value);
  int16_t TimeUsed() const;
  void SetTimeUsed(int16_t value);

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace hord
