// Installing a block in front of large old news: the built program with -F
// against the plain shell pipeline that does the same copying,
//   cat OLD > COPY; cat BLOCK COPY > OUT; sync OUT
// measured in the same run, and the program's peak memory.
//
// Usage: bench_install_bench [directory]   (default: a fresh one under /tmp)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Sample {
  double seconds = 0;
  long peakKilobytes = 0;
  int status = -1;
};

// Runs a program in dir with all three standard files on /dev/null.
Sample Spawn(const fs::path& dir, std::vector<std::string> words) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Sample sample;
  int raw = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &raw, 0, &usage) == pid && WIFEXITED(raw)) sample.status = WEXITSTATUS(raw);
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sample.peakKilobytes = usage.ru_maxrss;
  return sample;
}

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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Bench(const fs::path& dir, size_t megabytes, int rounds) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream config(dir / "bbs.cfg", std::ios::binary);
    config << "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";
    std::ofstream text(dir / "news.txt", std::ios::binary);
    for (int j = 1; j <= 30; ++j) text << "News line " << j << " of the benchmark block\r\n";
  }
  WriteFile(dir / "NEWS", megabytes << 20);
  WriteFile(dir / "OLD", megabytes << 20);
  WriteFile(dir / "BLOCK", 3300);  // about the size of a 30-line block

  std::vector<double> program, reference;
  long programPeak = 0, referencePeak = 0;
  for (int round = 0; round < rounds; ++round) {
    const Sample run = Spawn(dir, {YARCHRN_BINARY, "-Cbbs.cfg", "-Fnews.txt"});
    const Sample shell = Spawn(dir, {"/bin/sh", "-c", "cat OLD > COPY; cat BLOCK COPY > OUT; sync OUT"});
    if (run.status != 0 || shell.status != 0) {
      std::printf("run failed: yarchrn status %d, reference status %d\n", run.status, shell.status);
      return false;
    }
    program.push_back(run.seconds);
    reference.push_back(shell.seconds);
    programPeak = std::max(programPeak, run.peakKilobytes);
    referencePeak = std::max(referencePeak, shell.peakKilobytes);
  }
  const double ours = Median(program), theirs = Median(reference);
  std::printf("%4zu MB old news, %d rounds: yarchrn %8.3f s, reference %8.3f s, ratio %.2f (goal <= 1.5); "
              "peak memory yarchrn %ld KB (goal < 8192), reference %ld KB\n",
              megabytes, rounds, ours, theirs, ours / theirs, programPeak, referencePeak);
  fs::remove_all(dir);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path top;
  if (argc > 1) {
    top = argv[1];
  } else {
    char pattern[] = "/tmp/yarchrn-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    top = pattern;
  }
  const bool ok = Bench(top / "small", 1, 9) && Bench(top / "large", 256, 5);
  fs::remove_all(top);
  return ok ? 0 : 1;
}
