/*
 * Gives the scan code of Alt with a key, by table for letters and by arithmetic for digits.
 */
#include "platform/screen/key_stroke.h"

namespace hord {

uint8_t AltScan(uint8_t character) {
  // The letters' keys in keyboard order, A to Z.
  static constexpr uint8_t kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (character >= 'a' && character <= 'z') return kLetterScans[character - 'a'];
  if (character >= 'A' && character <= 'Z') return kLetterScans[character - 'A'];
  // '1' gives 120 and '9' gives 128; '0' comes after them at 129.
  if (character >= '1' && character <= '9') return static_cast<uint8_t>(120 + character - '1');
  if (character == '0') return 129;
  return 0;
}

}  // namespace hord
