// The reader of pipe-code (Renegade, Mystic, ENiGMA) display files over arbitrary bytes.
#include "reader_fuzz.h"

YARCHRN_FUZZ_TARGET(pipe_reader) { return yarchrn::fuzz::CheckReader(yarchrn::DisplayFormat::Pipe, data, size); }
