// yarchrn-news keep 30 on a news file of 30 blocks in front of 1 GB of older
// text, beside the shell writing the same kept bytes in the same atomic way:
//   head -c KEPT NEWS > OUT && sync OUT && mv OUT NEWS && sync .
// run by run in turn. Every timed run starts the same way: the output gone,
// NEWS a fresh copy of the pristine file, everything synced. Prints the
// medians and their ratio, the bytes each side reads (the program's counted
// by strace in one untimed run) and the program's peak resident memory.
//
// Usage: bench_news_bench [directory]   (default: a fresh one under /tmp)
// YARCHRN_BENCH_NEWS_MB sets the older text's size (default 1024); with
// less room than three times that on the disk, it shrinks to fit, or the
// benchmark says so and ends.
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using yarchrn::bench::Median;
using yarchrn::bench::Sample;
using yarchrn::bench::Spawn;

constexpr int kBlocks = 30;
constexpr int kRounds = 7;

// The blocks of 30 nights, made by the built yarchrn, then the older text
// and the closing Ctrl-Z.
bool MakePristine(const fs::path& dir, size_t olderBytes, size_t* blockBytes) {
  yarchrn::bench::WriteBoard(dir);
  for (int night = 0; night < kBlocks; ++night) {
    if (Spawn(dir, {YARCHRN_BINARY, "-Cbbs.cfg", "-Fnews.txt"}).status != 0) return false;
  }
  *blockBytes = fs::file_size(dir / "NEWS") - 1;
  fs::resize_file(dir / "NEWS", *blockBytes);
  fs::rename(dir / "NEWS", dir / "PRISTINE");
  std::ofstream out(dir / "PRISTINE", std::ios::binary | std::ios::app);
  const std::string line = "@X0FOld news from years of nights, kept behind the newer blocks.\r\n";
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += line;
  for (size_t written = 0; written < olderBytes;) {
    const size_t n = std::min(chunk.size(), olderBytes - written);
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    written += n;
  }
  out << '\x1a';
  return static_cast<bool>(out);
}

void CleanStart(const fs::path& dir) {
  fs::remove(dir / "OUT");
  fs::remove(dir / "NEWS");
  fs::copy_file(dir / "PRISTINE", dir / "NEWS");
  sync();
}

// What the program reads (read, pread and the kernel copies it asks for),
// summed from strace's record of one run; -1 without strace.
long long BytesRead(const fs::path& dir) {
  CleanStart(dir);
  const fs::path trace = dir / "trace";
  const Sample run = Spawn(dir, {"strace", "-qq", "-e", "trace=read,pread64,copy_file_range", "-o", trace.string(),
                                 YARCHRN_NEWS_BINARY, "keep", std::to_string(kBlocks), "NEWS"});
  if (run.status != 0) return -1;
  std::ifstream in(trace);
  static const std::regex result(R"(= (\d+)$)");
  long long bytes = 0;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, result)) bytes += std::stoll(m[1]);
  }
  return bytes;
}

size_t OlderTextBytes(const fs::path& dir) {
  const char* asked = std::getenv("YARCHRN_BENCH_NEWS_MB");
  size_t megabytes = asked != nullptr ? std::strtoul(asked, nullptr, 10) : 1024;
  struct statvfs info{};
  if (statvfs(dir.c_str(), &info) == 0) {
    const size_t room = static_cast<size_t>(info.f_bavail) * info.f_frsize >> 20;
    if (room / 3 < megabytes) {
      std::printf("%zu MB free in %s: the older text shrinks from %zu to %zu MB\n", room, dir.c_str(), megabytes,
                  room / 3);
      megabytes = room / 3;
    }
  }
  return megabytes << 20;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path place = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp");
  std::optional<yarchrn::TempDir> made;
  try {
    made.emplace("news-bench", place);
  } catch (const std::runtime_error&) {
    std::printf("cannot make a directory in %s\n", place.c_str());
    return 1;
  }
  const fs::path dir = made->Path();
  const size_t olderBytes = OlderTextBytes(dir);
  if (olderBytes < (1u << 20)) {
    std::printf("not enough room in %s for the benchmark: skipped\n", dir.c_str());
    return 0;
  }
  size_t kept = 0;
  if (!MakePristine(dir, olderBytes, &kept)) {
    std::printf("could not make the news file\n");
    return 1;
  }
  const std::string keptBytes = std::to_string(kept + 1);  // the blocks and the Ctrl-Z
  const long long programRead = BytesRead(dir);

  struct Side {
    const char* name;
    std::vector<std::string> words;
    std::vector<double> seconds = {};
    long peak = 0;
  };
  std::vector<Side> sides = {
      {"yarchrn-news keep 30", {YARCHRN_NEWS_BINARY, "keep", std::to_string(kBlocks), "NEWS"}},
      {"head -c", {"/bin/sh", "-c", "head -c " + keptBytes + " NEWS > OUT && sync OUT && mv OUT NEWS && sync ."}},
  };
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < sides.size(); ++k) {
      Side& side = sides[(k + static_cast<size_t>(round)) % sides.size()];
      CleanStart(dir);
      const Sample sample = Spawn(dir, side.words);
      if (sample.status != 0 || fs::file_size(dir / "NEWS") != kept + 1) {
        std::printf("%s failed (status %d)\n", side.name, sample.status);
        return 1;
      }
      side.seconds.push_back(sample.seconds);
      side.peak = std::max(side.peak, sample.peakKilobytes);
    }
  }
  const double ours = Median(sides[0].seconds), reference = Median(sides[1].seconds);
  std::printf("%zu blocks (%zu bytes) before %zu MB of older text, %d rounds:\n", static_cast<size_t>(kBlocks), kept,
              olderBytes >> 20, kRounds);
  std::printf("  yarchrn-news keep 30  %7.4f s, read %lld bytes, peak RSS %ld KB (goal < 8192)\n", ours, programRead,
              sides[0].peak);
  std::printf("  head -c %-12s  %7.4f s, read %s bytes\n", keptBytes.c_str(), reference, keptBytes.c_str());
  std::printf("  ratio %.2f\n", ours / reference);
  return 0;
}
