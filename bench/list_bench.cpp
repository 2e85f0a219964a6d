// yarchrn-news list on news files of many blocks, beside a reference that
// reads the same bytes and finds the same rows, grep -c of the header rows:
// - a 1 GB file of ordinary blocks (30 text rows each, as the built yarchrn
//   writes them);
// - 64 MB of blocks whose rows are padded with thousands of "@X07" between
//   their glyphs (each block some megabyte), beside 64 MB of ordinary
//   blocks: the recogniser's time is to follow the bytes, whatever codes a
//   block holds.
// Run by run in turn, each into a fresh output file, medians, their ratios
// and the peak memory of each.
//
// Usage: bench_list_bench [directory]   (default: /dev/shm, else /tmp)
// YARCHRN_BENCH_LIST_MB sets the large file's size (default 1024).
#include <cstdio>
#include <cstdlib>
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

constexpr int kRounds = 5;

// One block made by the built yarchrn from the text file, its closing
// Ctrl-Z left off; empty when the program failed.
std::string MadeBlock(const fs::path& dir) {
  fs::remove(dir / "NEWS");
  if (Spawn(dir, {YARCHRN_BINARY, "-Cbbs.cfg", "-Fnews.txt"}).status != 0) return {};
  std::ifstream in(dir / "NEWS", std::ios::binary);
  std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!block.empty() && block.back() == '\x1a') block.pop_back();
  fs::remove(dir / "NEWS");
  return block;
}

// The block again and again up to size bytes, then the closing Ctrl-Z; the
// number of blocks.
size_t WriteNews(const fs::path& path, const std::string& block, size_t size) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  while (chunk.size() < (size_t{4} << 20)) chunk += block;
  const size_t perChunk = chunk.size() / block.size();
  size_t blocks = 0;
  for (; (blocks + perChunk) * block.size() <= size; blocks += perChunk) out << chunk;
  for (; (blocks + 1) * block.size() <= size; ++blocks) out << block;
  out << '\x1a';
  return blocks;
}

// 200 text rows of 8000 bytes: a few glyphs, each followed by a hundred
// colour codes that take no column.
void WritePaddedText(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  for (int row = 1; row <= 200; ++row) {
    const std::string text = "Padded line " + std::to_string(row);
    std::string line;
    for (const char glyph : text) {
      line += glyph;
      for (int code = 0; code < 100; ++code) line += "@X07";
    }
    out << line.substr(0, 8000) << "\r\n";
  }
}

struct Side {
  std::string name;
  std::vector<std::string> words;
  std::vector<double> seconds = {};
  long peak = 0;
};

// The sides run in turn, round after round; false when one failed.
bool RunRounds(const fs::path& dir, std::vector<Side>& sides) {
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < sides.size(); ++k) {
      Side& side = sides[(k + static_cast<size_t>(round)) % sides.size()];
      // Into a file: grep stops at its first match when its output is /dev/null.
      const Sample sample = yarchrn::bench::SpawnInto(side.words, dir / "out");
      if (sample.status != 0) {
        std::printf("%s failed (status %d)\n", side.name.c_str(), sample.status);
        return false;
      }
      side.seconds.push_back(sample.seconds);
      side.peak = std::max(side.peak, sample.peakKilobytes);
    }
  }
  return true;
}

void Print(const std::vector<Side>& sides, size_t reference) {
  const double base = Median(sides[reference].seconds);
  for (const Side& side : sides) {
    const double median = Median(side.seconds);
    std::printf("  %-34s %7.3f s, ratio to %s %5.2f, peak memory %ld KB\n", side.name.c_str(), median,
                sides[reference].name.c_str(), median / base, side.peak);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path place = argc > 1 ? fs::path(argv[1]) : fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::path("/tmp");
  std::optional<yarchrn::TempDir> made;
  try {
    made.emplace("list-bench", place);
  } catch (const std::runtime_error&) {
    std::printf("cannot make a directory in %s\n", place.c_str());
    return 1;
  }
  const fs::path dir = made->Path();
  const char* asked = std::getenv("YARCHRN_BENCH_LIST_MB");
  const size_t largeBytes = (asked != nullptr ? std::strtoul(asked, nullptr, 10) : 1024) << 20;

  yarchrn::bench::WriteBoard(dir);
  const std::string ordinary = MadeBlock(dir);
  WritePaddedText(dir / "news.txt");
  const std::string padded = MadeBlock(dir);
  if (ordinary.empty() || padded.empty()) {
    std::printf("could not make the blocks\n");
    return 1;
  }

  const size_t blocks = WriteNews(dir / "LARGE", ordinary, largeBytes);
  std::vector<Side> large = {
      {"yarchrn-news list", {YARCHRN_NEWS_BINARY, "list", (dir / "LARGE").string()}},
      {"grep -c Gazette", {"grep", "-c", "Gazette", (dir / "LARGE").string()}},
  };
  if (!RunRounds(dir, large)) return 1;
  std::printf("%zu MB news file of %zu blocks of %zu bytes, %d rounds:\n", largeBytes >> 20, blocks, ordinary.size(),
              kRounds);
  Print(large, 1);
  fs::remove(dir / "LARGE");

  constexpr size_t kSmallBytes = size_t{64} << 20;
  const size_t paddedBlocks = WriteNews(dir / "PADDED", padded, kSmallBytes);
  const size_t ordinaryBlocks = WriteNews(dir / "ORDINARY", ordinary, paddedBlocks * padded.size());
  std::vector<Side> small = {
      {"list, padded blocks", {YARCHRN_NEWS_BINARY, "list", (dir / "PADDED").string()}},
      {"list, ordinary blocks", {YARCHRN_NEWS_BINARY, "list", (dir / "ORDINARY").string()}},
      {"grep -c Gazette, padded blocks", {"grep", "-c", "Gazette", (dir / "PADDED").string()}},
  };
  if (!RunRounds(dir, small)) return 1;
  std::printf("%zu padded blocks of %zu bytes beside %zu ordinary blocks of the same bytes, %d rounds:\n", paddedBlocks,
              padded.size(), ordinaryBlocks, kRounds);
  Print(small, 1);
  return 0;
}
