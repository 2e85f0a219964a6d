// What the benchmarks share: one timed run's figures, the median of a side's
// runs, and the board that the install benchmarks compose their block for.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A configuration naming NEWS in dir, and a 30-line text for -F.
inline void WriteBoard(const std::filesystem::path& dir) {
  std::ofstream config(dir / "bbs.cfg", std::ios::binary);
  config << "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
  std::ofstream text(dir / "news.txt", std::ios::binary);
  for (int j = 1; j <= 30; ++j) text << "News line " << j << " of the benchmark block\r\n";
}

}  // namespace yarchrn::bench
