// Installing a 30-line block in front of 1, 16 and 256 MB of old news, the
// news file in the current directory: the built program with -F against a
// careful shell user's atomic prepend, one copy and two flushes (the floor),
//   cat BLOCK OLD > OUT && sync OUT && mv OUT OLD && sync .
// run by run in turn, so that the disk's drift falls on both alike.
// Every timed run starts the same way: its output files removed, its old
// news freshly copied from a pristine file, and everything synced, so that
// no run pays for the writes of another. Prints the medians, both ratios,
// the program's flushes per run and its peak resident memory.
//
// Usage: bench_install_bench [directory...]   (default: a fresh one under /tmp)
// Each directory is measured on its own, with its file system named.
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

void WriteFile(const fs::path& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  std::string line = "@X0FOld news from an earlier run of the board, kept behind the new block.\r\n";
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += line;
  for (size_t written = 0; written < size;) {
    const size_t n = std::min(chunk.size(), size - written);
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    written += n;
  }
}

const char* FileSystemOf(const fs::path& dir) {
  struct statfs info{};
  if (statfs(dir.c_str(), &info) != 0) return "unknown";
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    case 0x794C7630: return "overlayfs";
    case 0x6969: return "nfs";
    default: return "other";
  }
}

// The same clean start for every timed run: the files a run writes are
// gone, its old news is a fresh copy of the pristine file, and nothing is
// left dirty in the page cache.
void CleanStart(const fs::path& dir, const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  for (const std::string& name : outputs) fs::remove(dir / name);
  for (const std::string& name : inputs) {
    fs::remove(dir / name);
    fs::copy_file(dir / "PRISTINE", dir / name);
  }
  sync();
}

const std::vector<std::string> kProgramOutputs = {"Nws.Tmp", "Nws2.Tmp"};
const std::vector<std::string> kShellOutputs = {"OUT"};

// The program's flushes in one run, counted by the fault library (which
// fails nothing when no fault is chosen); -1 when it was not built.
long FlushesPerRun(const fs::path& dir) {
#ifdef YARCHRN_INJECT_LIBRARY
  const fs::path report = dir / "flush-report";
  CleanStart(dir, kProgramOutputs, {"NEWS"});
  fs::remove(report);
  const Sample run = Spawn(dir, {YARCHRN_BINARY, "-Cbbs.cfg", "-Fnews.txt"},
                           {std::string("LD_PRELOAD=") + YARCHRN_INJECT_LIBRARY, "YARCHRN_FAULT_REPORT=" + report.string()});
  std::ifstream in(report);
  std::string kind, op;
  long n = 0;
  long flushes = -1;
  while (in >> kind >> op >> n) {
    if (kind == "count" && op == "fsync") flushes = n;
  }
  fs::remove(report);
  return run.status == 0 ? flushes : -1;
#else
  (void)dir;
  return -1;
#endif
}

bool Bench(const fs::path& dir, size_t megabytes, int rounds) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  yarchrn::bench::WriteBoard(dir);
  WriteFile(dir / "PRISTINE", megabytes << 20);
  WriteFile(dir / "BLOCK", 3300);  // about the size of a 30-line block
  const long flushes = FlushesPerRun(dir);

  struct Side {
    const char* name;
    std::vector<std::string> words;
    const std::vector<std::string>* outputs;
    std::vector<std::string> inputs;
    std::vector<double> seconds;
    long peak = 0;
  };
  std::vector<Side> sides = {
      {"yarchrn", {YARCHRN_BINARY, "-Cbbs.cfg", "-Fnews.txt"}, &kProgramOutputs, {"NEWS"}, {}, 0},
      {"atomic prepend", {"/bin/sh", "-c", "cat BLOCK OLD > OUT && sync OUT && mv OUT OLD && sync ."}, &kShellOutputs,
       {"OLD"}, {}, 0},
  };
  for (int round = 0; round < rounds; ++round) {
    // Each round starts with another side, so none always follows the same.
    for (size_t k = 0; k < sides.size(); ++k) {
      Side& side = sides[(k + static_cast<size_t>(round)) % sides.size()];
      CleanStart(dir, *side.outputs, side.inputs);
      const Sample sample = Spawn(dir, side.words);
      if (sample.status != 0) {
        std::printf("%s failed with status %d\n", side.name, sample.status);
        return false;
      }
      side.seconds.push_back(sample.seconds);
      side.peak = std::max(side.peak, sample.peakKilobytes);
    }
  }
  const double ours = Median(sides[0].seconds), floor = Median(sides[1].seconds);
  std::printf("%4zu MB, %d rounds: yarchrn %7.3f s | atomic prepend %7.3f s, ratio %.3f (goal <= 1.05) | "
              "fsync per run %ld (goal 2) | peak RSS %ld KB (goal < 8192)\n",
              megabytes, rounds, ours, floor, ours / floor, flushes, sides[0].peak);
  std::fflush(stdout);
  fs::remove_all(dir);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> places;
  for (int i = 1; i < argc; ++i) places.emplace_back(argv[i]);
  if (places.empty()) places.emplace_back("/tmp");
  bool ok = true;
  for (const fs::path& place : places) {
    std::optional<yarchrn::TempDir> made;
    try {
      made.emplace("bench", place);
    } catch (const std::runtime_error&) {
      std::printf("cannot make a directory in %s\n", place.c_str());
      return 1;
    }
    const fs::path top = made->Path();
    std::printf("%s (%s):\n", top.c_str(), FileSystemOf(top));
    ok = Bench(top / "1", 1, 15) && Bench(top / "16", 16, 11) && Bench(top / "256", 256, 7) && ok;
  }
  return ok ? 0 : 1;
}
