// What the benchmarks share: one timed run's figures and how to take them,
// the median of a side's runs, and the board that the install benchmarks
// compose their block for.
#pragma once
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace yarchrn::bench {

struct Sample {
  double seconds = 0;
  long peakKilobytes = 0;
  int status = -1;
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs a program in dir with its standard input from `in` and both outputs
// on /dev/null; env entries ("NAME=value") are added to the bench's own
// environment.
inline Sample Spawn(const std::filesystem::path& dir, std::vector<std::string> words,
                    const std::vector<std::string>& env = {}, const std::filesystem::path& in = "/dev/null") {
  yarchrn::ChildSetup setup{
      .program = words[0], .args = {words.begin() + 1, words.end()}, .directory = dir, .in = in};
  for (const std::string& entry : env) {
    const size_t equals = entry.find('=');
    setup.environment.Set(entry.substr(0, equals), entry.substr(equals + 1));
  }
  Sample sample;
  const auto start = std::chrono::steady_clock::now();
  try {
    yarchrn::ChildProcess child(setup);
    const yarchrn::ChildEnd end = child.Wait();
    sample.status = end.status;
    sample.peakKilobytes = end.peakRssKb;
  } catch (const std::runtime_error&) {
  }
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return sample;
}

// A configuration naming NEWS in dir, and a 30-line text for -F.
inline void WriteBoard(const std::filesystem::path& dir) {
  std::ofstream config(dir / "bbs.cfg", std::ios::binary);
  config << "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
  std::ofstream text(dir / "news.txt", std::ios::binary);
  for (int j = 1; j <= 30; ++j) text << "News line " << j << " of the benchmark block\r\n";
}

}  // namespace yarchrn::bench
