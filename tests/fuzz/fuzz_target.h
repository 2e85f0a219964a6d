// One fuzz target per file. Built with libFuzzer (YARCHRN_LIBFUZZER), a
// target is the fuzzer's entry point; built into the replay tests, it
// registers under its name so the committed corpus and every crash found so
// far run through it in each ordinary test run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace yarchrn::fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

// Defined by the replay tests.
bool Register(const char* name, Target target);

// A broken promise of the code under test: report it and crash, which both
// libFuzzer and the replay tests catch.
[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace yarchrn::fuzz

#define YARCHRN_FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::yarchrn::fuzz::Broken(#condition, __FILE__, __LINE__))

#ifdef YARCHRN_LIBFUZZER
#define YARCHRN_FUZZ_TARGET(name)                                                          \
  static int FuzzOne(const uint8_t* data, size_t size);                                    \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                \
    return FuzzOne(data, size);                                                            \
  }                                                                                        \
  static int FuzzOne(const uint8_t* data, size_t size)
#else
#define YARCHRN_FUZZ_TARGET(name)                                                          \
  static int FuzzOne(const uint8_t* data, size_t size);                                    \
  [[maybe_unused]] static const bool registered = ::yarchrn::fuzz::Register(#name, FuzzOne); \
  static int FuzzOne(const uint8_t* data, size_t size)
#endif
