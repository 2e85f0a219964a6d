// The reader of Synchronet's Ctrl-A display files over arbitrary bytes.
#include "reader_fuzz.h"

YARCHRN_FUZZ_TARGET(ctrl_a_reader) { return yarchrn::fuzz::CheckReader(yarchrn::DisplayFormat::CtrlA, data, size); }
