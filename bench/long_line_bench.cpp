// Memory for any input: a -F text of one 2 GiB line of non-zero bytes, the
// same piped in as a stream (-F-, read up to its bound), and a
// configuration whose first line runs 300 MB, each through the built
// program beside cut(1) taking the columns it needs from the same input,
// run by run in turn from the same clean start (outputs removed, page
// cache synced). Prints the medians of time and the peak resident memory
// of each side (goal: the program under 16 MB).
//
// Usage: bench_long_line_bench [directory]   (default: a fresh one under /tmp)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using yarchrn::bench::Median;
using yarchrn::bench::Sample;
using yarchrn::bench::Spawn;

constexpr int kRounds = 3;

// A file of `size` bytes of text without a line end, then `after`.
void WriteLongLine(const fs::path& path, size_t size, const std::string& after) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += "@X1FA line that never ends, ";
  for (size_t written = 0; written < size;) {
    const size_t n = std::min(chunk.size(), size - written);
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    written += n;
  }
  out << after;
}

struct Side {
  const char* name;
  std::vector<std::string> words;
  fs::path in = "/dev/null";
  std::vector<double> seconds = {};
  long peak = 0;
};

bool Bench(const fs::path& dir, const char* what, std::vector<Side> sides) {
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < sides.size(); ++k) {
      Side& side = sides[(k + static_cast<size_t>(round)) % sides.size()];
      for (const char* output : {"NEWS", "Nws.Tmp", "Nws2.Tmp"}) fs::remove(dir / output);
      sync();
      const Sample sample = Spawn(dir, side.words, {}, side.in);
      if (sample.status != 0) {
        std::printf("%s: %s failed with status %d\n", what, side.name, sample.status);
        return false;
      }
      side.seconds.push_back(sample.seconds);
      side.peak = std::max(side.peak, sample.peakKilobytes);
    }
  }
  std::printf("%s, %d rounds:", what, kRounds);
  for (const Side& side : sides) {
    std::printf(" | %s %.3f s, peak RSS %ld KB", side.name, Median(side.seconds), side.peak);
  }
  std::printf(" | ratio of peaks %.2f (goal: yarchrn < 16384 KB)\n",
              static_cast<double>(sides[0].peak) / static_cast<double>(std::max(sides[1].peak, 1L)));
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<yarchrn::TempDir> made;
  try {
    made.emplace("bench", argc > 1 ? fs::path(argv[1]) : fs::path("/tmp"));
  } catch (const std::runtime_error&) {
    std::printf("cannot make a directory there\n");
    return 1;
  }
  const fs::path dir = made->Path();
  yarchrn::bench::WriteBoard(dir);

  WriteLongLine(dir / "long.txt", size_t{2} << 30, "");
  bool ok = Bench(dir, "2 GiB one-line text",
                  {{.name = "yarchrn", .words = {YARCHRN_BINARY, "-Cbbs.cfg", "-Flong.txt"}},
                   {.name = "cut -c1-70", .words = {"/usr/bin/cut", "-c1-70", "long.txt"}}});
  ok = Bench(dir, "the same on standard input",
             {{.name = "yarchrn", .words = {YARCHRN_BINARY, "-Cbbs.cfg", "-F-"}, .in = dir / "long.txt"},
              {.name = "cut -c1-70", .words = {"/usr/bin/cut", "-c1-70"}, .in = dir / "long.txt"}}) &&
       ok;
  fs::remove(dir / "long.txt");

  WriteLongLine(dir / "long.cfg", size_t{300} << 20, "\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
  ok = Bench(dir, "300 MB configuration line",
             {{.name = "yarchrn", .words = {YARCHRN_BINARY, "-Clong.cfg", "-Fnews.txt"}},
              {.name = "cut -c1-39", .words = {"/usr/bin/cut", "-c1-39", "long.cfg"}}}) &&
       ok;
  return ok ? 0 : 1;
}
