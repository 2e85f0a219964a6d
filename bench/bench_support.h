// What the benchmarks share: one timed run of a program and its figures,
// the median of a side's runs, the board that the install benchmarks
// compose their block for, and the large display file that the viewer's
// benchmarks read.
#pragma once
#include <unistd.h>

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

// Runs a program with standard output into a fresh file, the page cache
// synced first.
inline Sample SpawnInto(const std::vector<std::string>& words, const std::filesystem::path& out) {
  std::filesystem::remove(out);
  sync();
  const auto start = std::chrono::steady_clock::now();
  yarchrn::ChildProcess child({.program = words[0], .args = {words.begin() + 1, words.end()}, .out = out});
  const yarchrn::ChildEnd end = child.Wait();
  Sample sample;
  sample.status = end.status;
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sample.peakKilobytes = end.peakRssKb;
  return sample;
}

// News as boards keep it: framed colour rows of 80 columns without line
// ends, pauses, macros and the odd ANSI sequence.
inline void WriteDisplayNews(const std::filesystem::path& path, size_t size) {
  std::string block = "@CLS@@X1F\xDA" + std::string(78, '\xC4') + "\xBF";
  for (int row = 1; row <= 21; ++row) {
    std::string text = "News for @FIRST@ on @BOARDNAME:20@, row " + std::to_string(row);
    block += "@X1E\xB3@X1F " + text + std::string(70 - text.size(), ' ') + "@POS:80@@X1E\xB3";
  }
  block += "\x1B[1;33;44m\xC0" + std::string(78, '\xC4') + "\xD9\x1B[0m\r\n@MORE@";
  std::ofstream out(path, std::ios::binary);
  for (size_t written = 0; written < size; written += block.size()) out << block;
}

}  // namespace yarchrn::bench
