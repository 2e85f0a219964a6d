// StoreNewsBlock on real files: the joined news file, the screen left
// behind, names taken as names, and failures that keep the old news.
#include "output/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "output/block.h"
#include "platform/run/fatal.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/small_file_systems.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::string kOldNews = "@CLS@\r\nOld news of the board\r\n";

// What a StoreNewsBlock call ended with.
struct Outcome {
  std::optional<int> status;  // the run ended normally with this status
  std::optional<std::string> fatal;
};

// Each test works in a fresh current directory, where the temporary files go.
class StoreTest : public TempDirTest {
 protected:
  void TearDown() override {
    mounts_.UnmountAll();
    TempDirTest::TearDown();
  }

  RunState NewRun(const std::string& newsFile, int lines = 3) {
    RunState run;
    run.settings.BoardName = "Harbour Lights";
    run.settings.NewsFile = newsFile;
    run.settings.TimeFormat = 12;
    run.NewsTitle = "Title";
    run.ImportCount = lines;
    for (int j = 1; j <= lines; ++j) run.NewsLines[j] = "News line " + std::to_string(j);
    return run;
  }

  Outcome Store(RunState& run, BlockVariant variant) {
    Outcome outcome;
    try {
      StoreNewsBlock(platform_, run, variant);
    } catch (const RunEnd& end) {
      outcome.status = end.status;
    } catch (const FatalError& error) {
      outcome.fatal = error.Message();
      files_.CloseAll();
    }
    return outcome;
  }

  // The block the writer gives for this run, written aside.
  std::string Block(const RunState& run, BlockVariant variant) {
    const fs::path path = dir_.string() + ".block";
    Files files;
    Platform platform{console_, keyboard_, clock_, files};
    files.OpenFreshOutput(path.string(), 1);
    if (variant == BlockVariant::Import) {
      WriteImportBlock(platform, run, 1);
    } else {
      WriteEditorBlock(platform, run, 1);
    }
    files.CloseFile(1);
    std::string bytes = Read(path);
    fs::remove(path);
    return bytes;
  }

  bool TempFilesLeft() const { return fs::exists(dir_ / "Nws.Tmp") || fs::exists(dir_ / "Nws2.Tmp"); }

  SmallFileSystems mounts_;
  Console console_;
  ScriptedKeyboard keyboard_;
  FixedClock clock_{"11-30-2025", "13:05:59"};
  Files files_;
  Platform platform_{console_, keyboard_, clock_, files_};
};

TEST_F(StoreTest, NewsFileBecomesBlockThenOldNewsUpToItsEndMark) {
  struct Case {
    const char* name;
    std::optional<std::string> oldNews;  // the news file at the start, if any
    std::optional<std::string> oldCopy;  // a "Nws.Tmp" left by an earlier run
    std::optional<std::string> newBlock; // a "Nws2.Tmp" left by an earlier run
    std::string tail;                    // what follows the block in the news file
  };
  const Case cases[] = {
      {"no old news: the block alone, no end mark", std::nullopt, std::nullopt, std::nullopt, ""},
      {"old news", kOldNews, std::nullopt, std::nullopt, kOldNews + "\x1A"},
      {"end mark in the middle", "first\r\n\x1Alost\r\n", std::nullopt, std::nullopt, "first\r\n\x1A"},
      {"end mark at the end", kOldNews + "\x1A", std::nullopt, std::nullopt, kOldNews + "\x1A"},
      {"empty old news", "", std::nullopt, std::nullopt, "\x1A"},
      {"left-over new block", kOldNews, std::nullopt, "stale block", kOldNews + "\x1A"},
      {"left-over copy with old news", kOldNews, "stale copy", std::nullopt, kOldNews + "\x1A"},
      {"left-over copy without old news", std::nullopt, "stale copy", std::nullopt, ""},
      {"both left over without old news", std::nullopt, "stale copy", "stale block", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    if (c.oldNews) Write("NEWS", *c.oldNews);
    if (c.oldCopy) Write("Nws.Tmp", *c.oldCopy);
    if (c.newBlock) Write("Nws2.Tmp", *c.newBlock);
    RunState run = NewRun("NEWS");
    const Outcome outcome = Store(run, BlockVariant::Import);
    EXPECT_EQ(outcome.status, 0) << outcome.fatal.value_or("");
    EXPECT_EQ(Read("NEWS"), Block(run, BlockVariant::Import) + c.tail);
    EXPECT_FALSE(TempFilesLeft());
  }
}

TEST_F(StoreTest, BlockIsTakenUpToItsOwnEndMarkOnlyWhenJoined) {
  RunState run = NewRun("NEWS");
  run.NewsLines[1] = "typed \x1A into the editor";
  const std::string block = Block(run, BlockVariant::Editor);
  const std::string upToMark = block.substr(0, block.find('\x1A'));

  EXPECT_EQ(Store(run, BlockVariant::Editor).status, 0);
  EXPECT_EQ(Read("NEWS"), block);

  Write("NEWS", kOldNews);
  EXPECT_EQ(Store(run, BlockVariant::Editor).status, 0);
  EXPECT_EQ(Read("NEWS"), upToMark + kOldNews + "\x1A");
}

TEST_F(StoreTest, VariantsLeaveTheScreenAsTheyShould) {
  Write("NEWS", kOldNews);
  console_.PrintText("status screen");
  RunState run = NewRun("NEWS");
  EXPECT_EQ(Store(run, BlockVariant::Import).status, 0);
  EXPECT_EQ(console_.RowText(1).substr(0, 13), "status screen");
  EXPECT_EQ(console_.Row(), 6);
  EXPECT_EQ(console_.Column(), 1);
  EXPECT_EQ(console_.Foreground(), 7);
  EXPECT_EQ(console_.Background(), 0);

  console_.MoveCursor(12, 40);
  console_.PrintText("editor");
  EXPECT_EQ(Store(run, BlockVariant::Editor).status, 0);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(console_.RowText(row), std::string(80, ' ')) << "row " << row;
  EXPECT_EQ(console_.Foreground(), 7);
  EXPECT_EQ(console_.Background(), 0);
  EXPECT_EQ(Read("NEWS").substr(0, 5), "@CLS@");
}

TEST_F(StoreTest, NamesAreTakenAsNamesWhereverTheNewsFileLies) {
  struct Case {
    const char* newsFile;  // as the run names it
    const char* path;      // where it lies, from the current directory
  };
  const Case cases[] = {
      {"BOARD\\GEN\\NEWS", "board/gen/NEWS"},
      {"board/gen/news", "board/gen/news"},
      {"my news", "my news"},
      {"news;touch X", "news;touch X"},
      {"news $(touch X)", "news $(touch X)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newsFile);
    Clear();
    fs::create_directories(dir_ / "board/gen");
    Write(c.path, kOldNews);
    RunState run = NewRun(c.newsFile);
    EXPECT_EQ(Store(run, BlockVariant::Import).status, 0);
    EXPECT_EQ(Read(c.path), Block(run, BlockVariant::Import) + kOldNews + "\x1A");
    EXPECT_FALSE(TempFilesLeft());
    EXPECT_FALSE(fs::exists(dir_ / "X"));
    EXPECT_FALSE(fs::exists(dir_ / "board/gen/Nws.Tmp"));
    size_t entries = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    EXPECT_EQ(entries, fs::path(c.path).has_parent_path() ? 1u : 2u);  // the news, and "board"
  }
}

TEST_F(StoreTest, CommandLineLimitStopsTheRunBeforeTheNewsChanges) {
  struct Case {
    size_t nameLength;
    bool oldNews;
    bool fatal;
    bool copyLeft;   // "Nws.Tmp" holds the old news afterwards
    bool blockLeft;  // "Nws2.Tmp" holds the block afterwards
  };
  const Case cases[] = {
      {95, true, false, false, false},   // the join is 124 characters long
      {96, true, true, true, true},      // the join is too long; the save was not
      {106, true, true, true, true},     // the save is 124 characters long
      {107, true, true, false, false},   // the save is too long
      {105, false, false, false, false}, // the replace is 124 characters long
      {106, false, true, false, true},   // the replace is too long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name of " + std::to_string(c.nameLength) + (c.oldNews ? " with old news" : " without"));
    Clear();
    const std::string name(c.nameLength, 'n');
    if (c.oldNews) Write(name, kOldNews);
    RunState run = NewRun(name);
    const Outcome outcome = Store(run, BlockVariant::Import);
    if (c.fatal) {
      EXPECT_EQ(outcome.fatal, "Illegal function call");
      EXPECT_EQ(fs::exists(dir_ / name), c.oldNews);
      if (c.oldNews) {
        EXPECT_EQ(Read(name), kOldNews);
      }
    } else {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(Read(name), Block(run, BlockVariant::Import) + (c.oldNews ? kOldNews + "\x1A" : ""));
    }
    EXPECT_EQ(fs::exists(dir_ / "Nws.Tmp"), c.copyLeft);
    if (c.copyLeft) {
      EXPECT_EQ(Read("Nws.Tmp"), kOldNews);
    }
    EXPECT_EQ(fs::exists(dir_ / "Nws2.Tmp"), c.blockLeft);
    if (c.blockLeft) {
      EXPECT_EQ(Read("Nws2.Tmp"), Block(run, BlockVariant::Import));
    }
  }
}

TEST_F(StoreTest, AFailedStepStopsTheRunAndKeepsTheOldNews) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> arrange;  // given the current directory
    const char* copy;  // what "Nws.Tmp" holds afterwards: the old news, or nullptr when absent
  };
  const Case cases[] = {
      // The save cannot write over a directory: nothing else is written.
      {"directory where the copy goes", [](const fs::path& d) { fs::create_directory(d / "Nws.Tmp"); }, nullptr},
      // Nor over the block's: found before the old news is saved.
      {"directory where the block goes", [](const fs::path& d) { fs::create_directory(d / "Nws2.Tmp"); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Write("NEWS", kOldNews);
    c.arrange(dir_);
    RunState run = NewRun("NEWS");
    const Outcome outcome = Store(run, BlockVariant::Import);
    EXPECT_TRUE(outcome.fatal.has_value());
    EXPECT_EQ(Read("NEWS"), kOldNews);
    EXPECT_FALSE(fs::exists(dir_ / ".yarchrn.lock"));
    if (c.copy) {
      EXPECT_EQ(Read("Nws.Tmp"), c.copy);
    } else {
      EXPECT_FALSE(fs::is_regular_file(dir_ / "Nws.Tmp"));
      EXPECT_FALSE(fs::is_regular_file(dir_ / "Nws2.Tmp"));
    }
  }
}

TEST_F(StoreTest, FailedReplaceIsNotReportedAsSuccess) {
  RunState run = NewRun("NO-SUCH-DIRECTORY\\NEWS");
  const Outcome outcome = Store(run, BlockVariant::Import);
  EXPECT_EQ(outcome.fatal, "Path not found");
  EXPECT_FALSE(fs::exists(dir_ / "NO-SUCH-DIRECTORY"));
}

TEST_F(StoreTest, FullNewsFileSystemFailsTheJoinAndKeepsBothCopies) {
  const fs::path board = dir_ / "board";
  if (!mounts_.Mount(board, 64)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const std::string oldNews(40000, 'o');  // the join needs room for it twice
  Write(board / "NEWS", oldNews);
  RunState run = NewRun("board/NEWS");
  const Outcome outcome = Store(run, BlockVariant::Import);
  EXPECT_EQ(outcome.fatal, "Disk full");
  EXPECT_EQ(Read(board / "NEWS"), oldNews);
  EXPECT_EQ(Read("Nws.Tmp"), oldNews);
  EXPECT_EQ(std::distance(fs::directory_iterator(board), fs::directory_iterator()), 1);
}

TEST_F(StoreTest, FullCurrentDirectoryFailsTheBlockAndKeepsTheOldNews) {
  const fs::path work = dir_ / "work";
  if (!mounts_.Mount(work, 64)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  Write("NEWS", kOldNews);
  Write(work / "filler", std::string(14 * 4096, 'f'));  // leaves two pages: the copy fits, the block not
  fs::current_path(work);
  RunState run = NewRun("../NEWS", 100);
  const Outcome outcome = Store(run, BlockVariant::Import);
  EXPECT_EQ(outcome.fatal, "Disk full");
  EXPECT_EQ(Read("NEWS"), kOldNews);
  EXPECT_EQ(Read(work / "Nws.Tmp"), kOldNews);
  fs::current_path(dir_);
}

}  // namespace
}  // namespace yarchrn
