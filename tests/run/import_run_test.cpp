// The built program with -F, run as a job is run from cron (no terminal), on
// real files in a fresh directory: the news file it leaves, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/small_file_systems.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::string kBoard = "Harbour Lights BBS";  // 18 characters: fills 10 and 15
const std::string kOldNews = "@CLS@\r\n@X0FOld news of the board\r\n";
const std::string kTimeMask = "TT:TT";
const std::string kDateMask = "DD-DD-DDDD";

// The date and time of every gazette header replaced by fixed masks, so that
// news written at any moment compares.
std::string Masked(std::string news) {
  const std::string dateLead = "@X70\xB3 @X71", timeTail = " @X7F\xB3@X0F";
  for (size_t at = news.find(dateLead); at != std::string::npos; at = news.find(dateLead, at + 1)) {
    news.replace(at + dateLead.size(), kDateMask.size(), kDateMask);
  }
  for (size_t at = news.find(timeTail); at != std::string::npos; at = news.find(timeTail, at + 1)) {
    if (at >= kTimeMask.size()) news.replace(at - kTimeMask.size(), kTimeMask.size(), kTimeMask);
  }
  return news;
}

// The clock stopped at this moment, by faketime's library. Its wrapper
// program is not used: it will not start when its process number has a
// semaphore left by another, killed, process that had the library loaded.
std::vector<std::pair<std::string, std::string>> Clock(const std::string& moment) {
  return {{"LD_PRELOAD", YARCHRN_FAKETIME_LIBRARY},
          {"FAKETIME", moment},
          {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
          // A sanitized program wants its runtime first; the preload comes first.
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

// The import layout, written out from its rules: a header row with the
// board's name, a frame of text rows with "@MORE@" before counted row
// 18 + 22k, the banner and the trailer.
std::string ExpectedBlock(const std::vector<std::string>& lines, const std::string& date = kDateMask,
                          const std::string& time = kTimeMask) {
  const std::string run78(78, '\xC4');
  std::string block = "@CLS@\r\n@X70\xDA" + run78 + "@X7F\xBF@X0F";
  block += "@X70\xB3 @X71" + date + std::string(10, ' ') + "@X7F\xC4\xC4\xC4\xCD @X7E" + kBoard +
           " Gazette @X7F\xCD\xC4\xC4\xC4" + std::string(15, ' ') + "@X7F" + time + " @X7F\xB3@X0F";
  block += "@X70\xC0@X7F" + run78 + "\xD9@X0F";
  block += "@X10\xDA" + run78 + "@X19\xBF";
  size_t row = 0;
  auto pause = [&row] { return (++row >= 18 && (row - 18) % 22 == 0) ? "@MORE@" : ""; };
  for (const std::string& line : lines) block += pause() + ("@X10\xB3    @X1F" + line) + std::string(74 - line.size(), ' ') + "@X19\xB3";
  block += pause() + ("@X10\xC0@X19" + run78 + "\xD9@X0F");
  block += pause() + ("@X08Yarrowick Chronicle v2.00@X0F" + std::string(55, ' '));
  return block + "@X0F \r\n@X0F@MORE@@X0F";
}

const std::vector<std::string> kLines = {"Welcome to the new file areas.", "", "Door games are back online."};
const std::string kAsciiText = "Welcome to the new file areas.\r\n\r\nDoor games are back online.\r\n";

// The test's directory holds the trap and the working directory the program
// runs in.
class ImportRunTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Write("trap", "#!/bin/sh\ntouch " + Path("shell-ran") + "\n");
    fs::permissions(Path("trap"), fs::perms::owner_all);
    Fresh();
  }
  void TearDown() override {
    mounts_.UnmountAll();
    TempDirTest::TearDown();
  }

  // An empty working directory with the configuration and the text file.
  void Fresh(const std::string& newsName = "NEWS") {
    fs::remove_all(work());
    fs::create_directories(work());
    Write(work() / "bbs.cfg", kBoard + "\r\nSysop: Ann Example\r\n1\r\n2\r\n" + newsName + "\r\n");
    Write(work() / "news.txt", kAsciiText);
  }

  fs::path work() const { return dir_ / "work"; }

  // Runs the program in the working directory, with these variables set
  // for it as well.
  ProgramResult Run(const std::vector<std::string>& args,
                    std::vector<std::pair<std::string, std::string>> environment = {},
                    std::optional<std::string> input = std::nullopt) {
    const std::string trap = Path("trap");
    // Any command interpreter the program might start leaves a mark.
    environment.insert(environment.end(), {{"COMSPEC", trap}, {"SHELL", trap}});
    return RunProgram(YARCHRN_BINARY, args, {.directory = work(), .input = input, .environment = environment});
  }

  ProgramResult RunImport(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"-Cbbs.cfg", "-Fnews.txt"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  // Names in the working directory other than the inputs.
  std::set<std::string> Left() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(work())) names.insert(entry.path().filename().string());
    names.erase("bbs.cfg");
    names.erase("news.txt");
    return names;
  }

  SmallFileSystems mounts_;
};

TEST_F(ImportRunTest, NewsFileIsTheBlockThenTheOldNewsAndNothingIsPrinted) {
  struct Case {
    const char* name;
    std::optional<std::string> oldNews;
    std::optional<std::string> oldCopy;   // "Nws.Tmp" left by an interrupted run
    std::optional<std::string> newBlock;  // "Nws2.Tmp" left by an interrupted run
    std::string tail;                     // what follows the block
  };
  const Case cases[] = {
      {"no old news", std::nullopt, std::nullopt, std::nullopt, ""},
      {"old news", kOldNews, std::nullopt, std::nullopt, kOldNews + "\x1A"},
      {"Ctrl-Z in the middle", "kept\r\n\x1A" "dropped\r\n", std::nullopt, std::nullopt, "kept\r\n\x1A"},
      {"Ctrl-Z at the end", kOldNews + "\x1A", std::nullopt, std::nullopt, kOldNews + "\x1A"},
      {"left-over Nws2.Tmp", kOldNews, std::nullopt, "stale block", kOldNews + "\x1A"},
      {"left-over Nws.Tmp with old news", kOldNews, "stale copy", std::nullopt, kOldNews + "\x1A"},
      {"left-over Nws.Tmp without old news", std::nullopt, "stale copy\r\n", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.oldNews) Write(work() / "NEWS", *c.oldNews);
    if (c.oldCopy) Write(work() / "Nws.Tmp", *c.oldCopy);
    if (c.newBlock) Write(work() / "Nws2.Tmp", *c.newBlock);
    const ProgramResult result = RunImport();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Masked(Read(work() / "NEWS")), ExpectedBlock(kLines) + c.tail);
    EXPECT_EQ(Left(), std::set<std::string>{"NEWS"});
  }
}

TEST_F(ImportRunTest, EachRunPutsItsBlockFirstAndKeepsOneEndMark) {
  Write(work() / "NEWS", kOldNews);
  ASSERT_EQ(RunImport().status, 0);
  Write(work() / "news.txt", "Second run\r\n");
  ASSERT_EQ(RunImport().status, 0);
  const std::string first = ExpectedBlock(kLines), second = ExpectedBlock({"Second run"});
  EXPECT_EQ(Masked(Read(work() / "NEWS")), second + first + kOldNews + "\x1A");
}

TEST_F(ImportRunTest, DateAndTimeComeFromTheClock) {
  if (std::string(YARCHRN_FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "faketime is not installed";
  struct Case {
    const char* format;
    const char* time;
  };
  const Case cases[] = {{"-T12", " 1:07"}, {"-T24", "13:07"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Fresh();
    const ProgramResult result = Run({"-Cbbs.cfg", "-Fnews.txt", c.format}, Clock("2024-03-05 13:07:09"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Read(work() / "NEWS"), ExpectedBlock(kLines, "03-05-2024", c.time));
  }
}

TEST_F(ImportRunTest, NewsFileElsewhereGetsTheBlockAndTheTemporaryFilesStayHere) {
  struct Case {
    const char* name;
    std::string configName;  // field 5 of the configuration
    std::vector<std::string> options;
    fs::path news;           // where the news file lies
  };
  const Case cases[] = {
      {"path in the configuration", "board\\gen\\news", {}, "board/gen/news"},
      {"-N, upper-cased, finds the file", "unused", {"-Nboard\\gen\\news"}, "board/gen/news"},
      {"absolute path", (work() / "board/gen/news").string(), {}, "board/gen/news"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.configName);
    fs::create_directories(work() / "board/gen");
    Write(work() / c.news, kOldNews);
    const ProgramResult result = RunImport(c.options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Masked(Read(work() / c.news)), ExpectedBlock(kLines) + kOldNews + "\x1A");
    EXPECT_EQ(Left(), std::set<std::string>{"board"});
    EXPECT_EQ(std::distance(fs::directory_iterator(work() / "board/gen"), fs::directory_iterator()), 1);
  }
}

TEST_F(ImportRunTest, NamesFromTheConfigurationAreOnlyNames) {
  for (const std::string name : {"news;touch X", "my news", "news $(touch X)", "news`touch X`", "news&&touch X"}) {
    for (const bool oldNews : {false, true}) {
      SCOPED_TRACE(name + (oldNews ? " with old news" : " without"));
      Fresh(name);
      if (oldNews) Write(work() / name, kOldNews);
      const ProgramResult result = RunImport();
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(Masked(Read(work() / name)), ExpectedBlock(kLines) + (oldNews ? kOldNews + "\x1A" : ""));
      EXPECT_EQ(Left(), std::set<std::string>{name});
      EXPECT_FALSE(Exists("shell-ran"));
    }
  }
}

TEST_F(ImportRunTest, CommandLineNamesKeepTheirCase) {
  // An existing news file is found whatever its case; a new one is made as typed.
  Write(work() / "news", kOldNews);
  EXPECT_EQ(RunImport({"-NNEWS"}).status, 0);
  EXPECT_EQ(Masked(Read(work() / "news")), ExpectedBlock(kLines) + kOldNews + "\x1A");
  EXPECT_EQ(Left(), std::set<std::string>{"news"});

  Fresh();
  EXPECT_EQ(RunImport({"-Nfresh"}).status, 0);
  EXPECT_EQ(Masked(Read(work() / "fresh")), ExpectedBlock(kLines));
  EXPECT_EQ(Left(), std::set<std::string>{"fresh"});
}

// -D takes effect with the install: the news file becomes the block alone,
// in the one atomic step, whatever was there before.
TEST_F(ImportRunTest, DashDReplacesTheNewsByTheBlockAlone) {
  const struct {
    const char* name;
    bool oldNews;
    const char* oldCopy;  // "Nws.Tmp" left by an interrupted run
  } cases[] = {{"old news", true, nullptr}, {"no old news", false, nullptr}, {"left-over Nws.Tmp", true, "stale"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.oldNews) Write(work() / "NEWS", kOldNews);
    if (c.oldCopy) Write(work() / "Nws.Tmp", c.oldCopy);
    const ProgramResult result = RunImport({"-D"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Masked(Read(work() / "NEWS")), ExpectedBlock(kLines));
    EXPECT_EQ(Left(), std::set<std::string>{"NEWS"});
  }
}

TEST_F(ImportRunTest, NewsNameTooLongForTheJoinIsFatalAndTheNewsStays) {
  const std::string name(96, 'n');  // the join needs 125 characters, the save 114
  Fresh(name);
  Write(work() / name, kOldNews);
  const ProgramResult result = RunImport();
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("Illegal function call"), std::string::npos) << result.err;
  EXPECT_EQ(Read(work() / name), kOldNews);
  // What the run had made before the limit stopped it: the saved copy of the
  // old news and the block, both taken care of by the next run.
  EXPECT_EQ(Read(work() / "Nws.Tmp"), kOldNews);
  EXPECT_EQ(Masked(Read(work() / "Nws2.Tmp")), ExpectedBlock(kLines));
  EXPECT_EQ(Left(), (std::set<std::string>{name, "Nws.Tmp", "Nws2.Tmp"}));
}

TEST_F(ImportRunTest, MissingTextFileWithDashDKeepsTheNews) {
  Write(work() / "NEWS", kOldNews);
  const ProgramResult result = Run({"-Cbbs.cfg", "-Fmissing.txt", "-D"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("YARCHRN -Cconfig.ext -Fascii.txt"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Creating File"), std::string::npos);
  EXPECT_EQ(Read(work() / "NEWS"), kOldNews);
  EXPECT_EQ(Left(), std::set<std::string>{"NEWS"});
}

TEST_F(ImportRunTest, EmptyTextFileIsFatalBeforeAnythingIsWritten) {
  for (const std::string text : {"", "\x1A"}) {
    SCOPED_TRACE(text.size());
    Fresh();
    Write(work() / "NEWS", kOldNews);
    Write(work() / "news.txt", text);
    const ProgramResult result = RunImport();
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find("Input past end of file"), std::string::npos) << result.err;
    EXPECT_EQ(Read(work() / "NEWS"), kOldNews);
    EXPECT_EQ(Left(), std::set<std::string>{"NEWS"});
  }
}

// Installing deletes "Nws.Tmp" and "Nws2.Tmp" at the end: a news file by
// either name is refused before anything is deleted or written.
// The one device a run writes: in place, with nothing made beside it.
TEST_F(ImportRunTest, TheNullDeviceTakesTheBlockAndNothingIsMadeBesideIt) {
  const bool lockBefore = fs::exists("/dev/.yarchrn.lock");
  const ProgramResult result = RunImport({"-N/dev/null"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(Left().empty());
  EXPECT_EQ(fs::exists("/dev/.yarchrn.lock"), lockBefore);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ImportRunTest, NewsFileNamedLikeATemporaryFileIsRefused) {
  struct Case {
    const char* newsName;  // as the configuration file or -N gives it
    bool viaOption;
    bool exists;           // the news file is there (as "Nws.Tmp" or "Nws2.Tmp")
    const char* onDisk;
  };
  const Case cases[] = {
      {"Nws.Tmp", false, true, "Nws.Tmp"},
      {"NWS2.TMP", true, true, "Nws2.Tmp"},
      {".\\nws.tmp", false, true, "Nws.Tmp"},
      {"NWS.TMP", true, false, "Nws.Tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newsName);
    Fresh(c.viaOption ? "NEWS" : c.newsName);
    if (c.exists) Write(work() / c.onDisk, kOldNews);
    std::vector<std::string> more = {"-D"};
    if (c.viaOption) more.push_back(std::string("-N") + c.newsName);
    const ProgramResult result = RunImport(more);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find("News file may not be named"), std::string::npos) << result.err;
    if (c.exists) {
      EXPECT_EQ(Read(work() / c.onDisk), kOldNews);
      EXPECT_EQ(Left(), std::set<std::string>{c.onDisk});
    } else {
      EXPECT_TRUE(Left().empty());
    }
  }
}

// A directory where a temporary must be written is found before the text is
// read, and nothing is written.
TEST_F(ImportRunTest, ADirectoryUnderATemporaryNameIsRefusedBeforeAnythingIsWritten) {
  for (const char* directory : {"Nws.Tmp", "Nws2.Tmp"}) {
    SCOPED_TRACE(directory);
    Fresh();
    Write(work() / "NEWS", kOldNews);
    fs::create_directory(work() / directory);
    const ProgramResult result = RunImport();
    EXPECT_EQ(result.status, 255);
    // One line: the condition, the file in the way, the reason, the step; never the status screen.
    EXPECT_EQ(result.err, "yarchrn: Path/File access error: " + (fs::canonical(work()) / directory).string() +
                              ", while checking that the current directory can take " + directory +
                              ": a directory under the name of a temporary file of the run: remove or rename it\n");
    EXPECT_EQ(Read(work() / "NEWS"), kOldNews);
    EXPECT_FALSE(fs::is_regular_file(work() / "Nws.Tmp"));
    EXPECT_FALSE(fs::is_regular_file(work() / "Nws2.Tmp"));
  }
}

TEST_F(ImportRunTest, FullNewsDirectoryFailsTheJoinAndKeepsTheOldNews) {
  const fs::path board = work() / "board";
  if (!mounts_.Mount(board, 64)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const std::string oldNews(40000, 'o');  // the joined file does not fit beside it
  Write(board / "NEWS", oldNews);
  const ProgramResult result = RunImport({"-NBOARD\\NEWS"});
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("Disk full"), std::string::npos) << result.err;
  EXPECT_EQ(Read(board / "NEWS"), oldNews);
  EXPECT_EQ(Read(work() / "Nws.Tmp"), oldNews);
  EXPECT_EQ(std::distance(fs::directory_iterator(board), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace yarchrn

namespace yarchrn {
namespace {

TEST_F(ImportRunTest, TextLostOnTheWayInIsToldOnStandardErrorAndTheNewsIsInstalled) {
  Write(work() / "bbs.cfg", "Caf\xC3\xA9 \xE2\x80\x94 Bar\nSysop\n1\n2\nNEWS\n");
  std::string text = "Line one \xE2\x82\xAC\n" + std::string(75, 'x') + "\n";
  for (int j = 3; j <= 502; ++j) text += "more\n";
  Write(work() / "news.txt", text);
  Write(work() / "NEWS", kOldNews);
  const ProgramResult result = RunImport();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "yarchrn: bbs.cfg: 1 character that code page 437 cannot show became \"?\" (line 1)\n"
            "yarchrn: news.txt: 1 character that code page 437 cannot show became \"?\" (line 1)\n"
            "yarchrn: news.txt: line 2 cut at 70 columns\n"
            "yarchrn: news.txt: 2 lines after line 500 left out\n");
  const std::string news = Read(work() / "NEWS");
  EXPECT_NE(news.find("@X7ECaf\x82 ? Bar Gazette"), std::string::npos);
  EXPECT_NE(news.find("@X1FLine one ?" + std::string(64, ' ') + "@X19\xB3"), std::string::npos);
  EXPECT_EQ(news.substr(news.size() - kOldNews.size() - 1), kOldNews + "\x1A");
}

// "@DELAY:nn@" codes that keep a caller waiting more than a minute at log-on
// are told, naming the line that takes the wait past it; the news is
// installed all the same. A delay longer than the board waits for is text.
TEST_F(ImportRunTest, DelaysOfMoreThanAMinuteInAllAreTold) {
  const struct {
    const char* name;
    std::string text;
    std::string err;
  } cases[] = {
      {"AMinuteExactly", "@DELAY:255@ one\n@DELAY:255@\n@DELAY:90@\n@DELAY:300@ is text\n", ""},
      {"ATenthOver", "@DELAY:255@ one\n@DELAY:255@\nplain\n@DELAY:90@ and @DELAY:1@\n",
       "yarchrn: news.txt line 4: the @DELAY codes add up to 1 min 0.1 s at log-on\n"},
      {"ThreeMinutesTwenty", "@DELAY:250@@DELAY:250@\n@DELAY:250@\n@DELAY:250@@DELAY:250@@DELAY:250@\n"
       "@DELAY:250@@DELAY:250@\n",
       "yarchrn: news.txt line 2: the @DELAY codes add up to 3 min 20 s at log-on\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Write(work() / "news.txt", c.text);
    Write(work() / "NEWS", kOldNews);
    const ProgramResult result = RunImport();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
    const std::string news = Read(work() / "NEWS");
    EXPECT_NE(news.find("@X1F@DELAY:2"), std::string::npos) << news;
    EXPECT_EQ(news.substr(news.size() - kOldNews.size() - 1), kOldNews + "\x1A");
  }
}

// A script's output as the text: the names of the descriptor the program
// was started with, read from it.
TEST_F(ImportRunTest, StreamsNamedByTheirDescriptorsGiveTheBlock) {
  for (const std::string name : {"-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
    SCOPED_TRACE(name);
    Fresh();
    fs::remove(work() / "news.txt");
    Write(work() / "NEWS", kOldNews);
    const ProgramResult result = Run({"-Cbbs.cfg", "-F" + name}, {}, kAsciiText);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Masked(Read(work() / "NEWS")), ExpectedBlock(kLines) + kOldNews + "\x1A");
    EXPECT_EQ(Left(), std::set<std::string>{"NEWS"});
  }
}

// A FIFO named with -F, fed by another program, is read as a stream up to
// its 500th line, without waiting for the writer to end; one nobody writes
// to ends at once.
TEST_F(ImportRunTest, AFifoIsReadAsAStreamUpToItsLastLine) {
  ASSERT_EQ(mkfifo((work() / "feed").c_str(), 0600), 0);
  std::string text = kAsciiText;
  for (int j = 4; j <= 520; ++j) text += "more\r\n";
  // Held open for writing (and so never ended) while the program reads.
  const int writer = open((work() / "feed").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  const ProgramResult fed = Run({"-Cbbs.cfg", "-Ffeed"});
  close(writer);
  EXPECT_EQ(fed.status, 0);
  EXPECT_EQ(fed.err, "yarchrn: feed: the rest of the text after line 500 left out"
                     " (a stream is read up to 500 lines or 4194304 bytes)\n");
  const std::string news = Read(work() / "NEWS");
  EXPECT_NE(news.find("@X1FWelcome to the new file areas."), std::string::npos);
  EXPECT_EQ(news.find("@X1Fmore", news.rfind("@X1Fmore") - 1), news.rfind("@X1Fmore"));  // one per line

  // Nobody writes: no wait, no line, nothing installed.
  Write(work() / "NEWS", kOldNews);
  const ProgramResult alone = Run({"-Cbbs.cfg", "-Ffeed"});
  EXPECT_EQ(alone.status, 255);
  EXPECT_EQ(alone.err, "yarchrn: Input past end of file while reading the text from feed: it holds no line (0 bytes read,"
                       " none of them text)\n");
  EXPECT_EQ(Read(work() / "NEWS"), kOldNews);
}

TEST_F(ImportRunTest, TheZeroDeviceEndsAtTheBoundWithNothingInstalled) {
  Write(work() / "NEWS", kOldNews);
  const ProgramResult result = Run({"-Cbbs.cfg", "-F/dev/zero"});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "yarchrn: Input past end of file while reading the text from /dev/zero: it holds no line"
                        " (4194304 bytes read, none of them text)\n");
  EXPECT_EQ(Read(work() / "NEWS"), kOldNews);
  EXPECT_EQ(Left(), std::set<std::string>{"NEWS"});
}

}  // namespace
}  // namespace yarchrn
