// Showing a large display file without a terminal: yarchrn-view piped and
// with --html against a reference doing the same reading and code page 437
// to UTF-8 work, iconv -f CP437 -t UTF-8, alternating run by run, each into
// a fresh output file after the page cache has been synced; medians, their
// ratio and the peak memory of each. A second viewer (an earlier build, say)
// may be named to run beside them.
//
// Usage: bench_view_bench [other-yarchrn-view]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using yarchrn::bench::Median;
using yarchrn::bench::Sample;
using yarchrn::bench::SpawnInto;
using yarchrn::bench::WriteDisplayNews;

struct Contender {
  const char* name;
  std::vector<std::string> words;
  std::vector<double> seconds;
  long peak = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = yarchrn::MakeTempDir("view-bench");
  const std::string news = (dir / "NEWS").string();
  WriteDisplayNews(news, size_t{234} << 20);
  std::vector<Contender> contenders = {
      {"yarchrn-view, piped", {YARCHRN_VIEW_BINARY, news}, {}},
      {"yarchrn-view --html", {YARCHRN_VIEW_BINARY, "--html", news}, {}},
      {"reference iconv", {"iconv", "-f", "CP437", "-t", "UTF-8", news}, {}},
  };
  if (argc > 1) contenders.push_back({"other viewer, piped", {argv[1], news}, {}});
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    for (Contender& contender : contenders) {
      const Sample sample = SpawnInto(contender.words, dir / "out");
      if (sample.status != 0) {
        std::printf("%s failed with status %d\n", contender.name, sample.status);
        fs::remove_all(dir);
        return 1;
      }
      contender.seconds.push_back(sample.seconds);
      contender.peak = std::max(contender.peak, sample.peakKilobytes);
    }
  }
  const double reference = Median(contenders[2].seconds);
  for (const Contender& contender : contenders) {
    const double median = Median(contender.seconds);
    std::printf("234 MB display file, %d rounds: %-22s %7.3f s (%6.1f MB/s), ratio to iconv %.2f, peak memory %ld KB\n",
                kRounds, contender.name, median, 234 / median, median / reference, contender.peak);
  }
  fs::remove_all(dir);
  return 0;
}
