// The reader of Wildcat's display files over arbitrary bytes.
#include "reader_fuzz.h"

YARCHRN_FUZZ_TARGET(wildcat_reader) { return yarchrn::fuzz::CheckReader(yarchrn::DisplayFormat::Wildcat, data, size); }
