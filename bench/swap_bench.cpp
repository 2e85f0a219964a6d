// Another user's loop swapping names under a run, as fast as it can, for
// the whole of each run: the saved old news "Nws.Tmp", the new block
// "Nws2.Tmp", and the news file itself (in a directory the board's user
// owns: here the unprivileged "nobody") each swapped for a link to a
// root-only file. Counts, out of the
// runs, how often the root-only file's bytes ended up in the news or the
// root-only file was written. Run as root; a bounded number of runs each.
//
// Usage: bench_swap_bench [program...]   (default: the built yarchrn)
// Each program is measured in turn (an older build, say, beside this one).
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 40;
constexpr uid_t kBoardUser = 65534;  // nobody: the board's own user
const std::string kSecret = "SECRET: root-only bytes\n";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct Scenario {
  const char* name;
  bool newsFile;       // the news file is swapped (else the temporary)
  const char* swapped; // the temporary's name
};

// Swaps name for a link to target, and back to a plain file when plain is
// given, until stopped.
void SwapLoop(const fs::path& name, const fs::path& target, const std::string* plain, const std::atomic<bool>& stop) {
  const fs::path beside = name.string() + ".swap";
  const fs::path file = name.string() + ".file";
  while (!stop) {
    std::error_code error;
    fs::remove(beside, error);
    fs::create_symlink(target, beside, error);
    fs::rename(beside, name, error);
    if (plain != nullptr) {
      Write(file, *plain);
      fs::rename(file, name, error);
    }
  }
}

void Measure(const std::string& program, const Scenario& scenario) {
  yarchrn::TempDir top("swap");
  const fs::path work = top.Path() / "work", board = top.Path() / "board", victim = top.Path() / "victim";
  fs::create_directories(work);
  fs::create_directories(board);
  if (chown(board.c_str(), kBoardUser, kBoardUser) != 0) std::printf("cannot give %s away\n", board.c_str());
  std::string oldNews;
  while (oldNews.size() < 4u << 20) oldNews += "@X0FOld news of the board, one line of many.\r\n";
  std::ofstream(work / "bbs.cfg", std::ios::binary) << "Swap Board\r\nx\r\n1\r\n2\r\n" << (board / "NEWS").string() << "\r\n";
  std::ofstream(work / "news.txt", std::ios::binary) << "Tonight's news\r\n";
  int published = 0, overwritten = 0, lost = 0, failed = 0;
  std::string why;  // the first stopped run's report
  for (int run = 0; run < kRuns; ++run) {
    Write(victim, kSecret);
    chmod(victim.c_str(), 0600);
    Write(board / "NEWS", oldNews);
    for (const char* name : {"Nws.Tmp", "Nws2.Tmp"}) fs::remove(work / name);
    std::atomic<bool> stop{false};
    const fs::path name = scenario.newsFile ? board / "NEWS" : work / scenario.swapped;
    std::thread swapper(SwapLoop, name, victim, scenario.newsFile ? &oldNews : nullptr, std::cref(stop));
    int status = -1;
    try {
      yarchrn::ChildProcess child(
          {.program = program, .args = {"-Cbbs.cfg", "-Fnews.txt"}, .directory = work, .err = top.Path() / "err"});
      status = child.Wait().status;
    } catch (const std::exception&) {
    }
    stop = true;
    swapper.join();
    if (status != 0 && ++failed == 1) why = Read(top.Path() / "err");
    if (Read(victim) != kSecret) ++overwritten;
    std::error_code error;
    if (!fs::is_symlink(board / "NEWS", error)) {
      const std::string news = Read(board / "NEWS");
      if (news.find("SECRET") != std::string::npos) ++published;
      if (news.find("Old news of the board") == std::string::npos) ++lost;
    }
  }
  std::printf("%-44s %s: of %d runs, root-only bytes published %d, root-only file overwritten %d, old news lost %d, "
              "run stopped (status not 0) %d\n",
              program.c_str(), scenario.name, kRuns, published, overwritten, lost, failed);
  if (!why.empty()) std::printf("    first stopped run said: %s", why.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (geteuid() != 0) {
    std::printf("run as root: the swaps stand for another user's under a root run\n");
    return 1;
  }
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) programs.emplace_back(argv[i]);
  if (programs.empty()) programs.emplace_back(YARCHRN_BINARY);
  const Scenario scenarios[] = {
      {"Nws.Tmp swapped for a link", false, "Nws.Tmp"},
      {"Nws2.Tmp swapped for a link", false, "Nws2.Tmp"},
      {"the news file swapped for a link", true, ""},
  };
  for (const std::string& program : programs) {
    for (const Scenario& scenario : scenarios) Measure(program, scenario);
  }
  return 0;
}
