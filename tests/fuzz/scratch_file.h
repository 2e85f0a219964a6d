// The file a target hands its input to the code under test through: one
// per process, in the temp directory, rewritten for every input.
#pragma once
#include <cstddef>
#include <string>

namespace yarchrn::fuzz {

// Writes the bytes to the process's scratch file and returns its name.
std::string ScratchFile(const char* suffix, const void* bytes, size_t size);

}  // namespace yarchrn::fuzz
