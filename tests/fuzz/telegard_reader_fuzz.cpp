// The reader of Telegard's display files over arbitrary bytes.
#include "reader_fuzz.h"

YARCHRN_FUZZ_TARGET(telegard_reader) { return yarchrn::fuzz::CheckReader(yarchrn::DisplayFormat::Telegard, data, size); }
