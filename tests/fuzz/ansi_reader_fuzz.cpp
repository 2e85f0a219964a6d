// The reader of ANSI and plain-text display files over arbitrary bytes.
#include "reader_fuzz.h"

YARCHRN_FUZZ_TARGET(ansi_reader) { return yarchrn::fuzz::CheckReader(yarchrn::DisplayFormat::Ansi, data, size); }
