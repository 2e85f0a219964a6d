// The reader of UTF-8 ANSI display files over arbitrary bytes.
#include "reader_fuzz.h"

YARCHRN_FUZZ_TARGET(utf8_reader) { return yarchrn::fuzz::CheckReader(yarchrn::DisplayFormat::Utf8, data, size); }
