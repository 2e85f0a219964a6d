// The exports and imports of yarchrn-view on a 64 MB news file: for each
// format, the news written in its codes (--to) and that file read back
// (--from, piped as text), beside a reference doing the same reading and
// code page 437 to UTF-8 work, iconv -f CP437 -t UTF-8; alternating run by
// run, each into a fresh output file after the page cache has been synced;
// medians and their ratio; the web page (--html) likewise. Then each once on
// a 256 MB file, for its peak memory.
//
// Usage: bench_export_bench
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

constexpr const char* kFormats[] = {"ansi", "utf8", "pipe", "ctrl-a", "wildcat", "telegard", "plain", "pcboard"};

struct Contender {
  std::string name;
  std::vector<std::string> words;
  std::vector<double> seconds;
  long peak = 0;
};

std::vector<Contender> Contenders(const fs::path& dir, const std::string& news) {
  std::vector<Contender> contenders = {{"reference iconv", {"iconv", "-f", "CP437", "-t", "UTF-8", news}, {}}};
  for (const char* format : kFormats) {
    const std::string exported = (dir / (std::string("news.") + format)).string();
    contenders.push_back({std::string("--to ") + format, {YARCHRN_VIEW_BINARY, "--to", format, news}, {}});
    contenders.push_back({std::string("--from ") + format, {YARCHRN_VIEW_BINARY, "--from", format, exported}, {}});
  }
  contenders.push_back({"--html", {YARCHRN_VIEW_BINARY, "--html", news}, {}});
  return contenders;
}

// Each format's export of the news, for the imports to read.
bool WriteExports(const fs::path& dir, const std::string& news) {
  for (const char* format : kFormats) {
    const Sample sample = SpawnInto({YARCHRN_VIEW_BINARY, "--to", format, news}, dir / (std::string("news.") + format));
    if (sample.status != 0) {
      std::printf("--to %s failed with status %d\n", format, sample.status);
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  const fs::path dir = yarchrn::MakeTempDir("export-bench");
  const std::string news = (dir / "NEWS").string();
  constexpr int kRounds = 3;
  WriteDisplayNews(news, size_t{64} << 20);
  if (!WriteExports(dir, news)) return 1;
  std::vector<Contender> contenders = Contenders(dir, news);
  for (int round = 0; round < kRounds; ++round) {
    for (Contender& contender : contenders) {
      const Sample sample = SpawnInto(contender.words, dir / "out");
      if (sample.status != 0) {
        std::printf("%s failed with status %d\n", contender.name.c_str(), sample.status);
        fs::remove_all(dir);
        return 1;
      }
      contender.seconds.push_back(sample.seconds);
    }
  }
  const double reference = Median(contenders[0].seconds);
  for (const Contender& contender : contenders) {
    const double median = Median(contender.seconds);
    std::printf("64 MB news, %d rounds: %-18s %7.3f s (%6.1f MB/s), ratio to iconv %.2f\n", kRounds,
                contender.name.c_str(), median, 64 / median, median / reference);
  }

  WriteDisplayNews(news, size_t{256} << 20);
  if (!WriteExports(dir, news)) return 1;
  for (Contender& contender : Contenders(dir, news)) {
    const Sample sample = SpawnInto(contender.words, dir / "out");
    std::printf("256 MB news: %-18s peak memory %ld KB%s\n", contender.name.c_str(), sample.peakKilobytes,
                sample.status == 0 ? "" : " (failed)");
  }
  fs::remove_all(dir);
  return 0;
}
