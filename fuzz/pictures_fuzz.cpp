// Number pictures, date pictures and digit strings on any texts.
#include <cstring>

#include "bank/dates.h"
#include "dos/numbers.h"
#include "fuzz/fuzz_support.h"
#include "sort/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hord::fuzz::QuietHost quiet;
  std::vector<std::string> fields = hord::fuzz::Fields(data, size);
  const std::string& picture = fields[0];
  // Input without a zero byte has one field, which then serves as both picture and text.
  const std::string& text = fields.size() > 1 ? fields[1] : fields[0];
  int32_t value = hord::DigitsValue(text);
  // Besides testing DigitsValue, this ensures that negating the value below cannot overflow.
  if (value < 0) __builtin_trap();
  (void)hord::DigitsInt(text);
  double real = 0;
  // The last eight bytes of the input double as the real; memcpy is used because they may not be
  // aligned.
  if (size >= sizeof real) std::memcpy(&real, data + size - sizeof real, sizeof real);
  (void)hord::FormatPicture(picture, real);
  (void)hord::FormatPictureLong(picture, value);
  (void)hord::FormatPictureLong(picture, -value);
  hord::DateUnit dates(quiet.host().clock());
  (void)dates.ReadDatePicture(picture, text);
  (void)dates.PictureDayNumber(picture, text);
  return 0;
}
