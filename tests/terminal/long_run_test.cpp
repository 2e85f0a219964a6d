// A run that takes seconds shows its status screen from its start, not when
// it ends. The copy of the old news is slowed down by the preloaded
// fault library rather than timed. The news file stands in a directory of
// its own, readable by all, so that the old news is saved by a copy.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_session.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

using pty::PtySession;

class LongRun : public TempDirTest {};

TEST_F(LongRun, TheStatusScreenIsShownWhileTheOldNewsIsCopied) {
  Write("BBS.CFG", "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nboard/NEWS\r\n");
  Write("NEWS.TXT", "One\r\nTwo\r\nThree\r\n");
  const std::string oldNews(8 << 20, 'o');  // eight blocks of a copy
  std::filesystem::create_directory(Path("board"));
  Write("board/NEWS", oldNews);
  std::filesystem::permissions(Path("board/NEWS"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  PtySession session(YARCHRN_BINARY, {.args = {"-CBBS.CFG", "-FNEWS.TXT"},
                                      .env = {"LD_PRELOAD=" YARCHRN_INJECT_LIBRARY, "YARCHRN_DELAY_OP=copy_file_range",
                                              "YARCHRN_DELAY_MS=200", "YARCHRN_FAULT_REPORT=" + Path("report"),
                                              // a sanitizer build wants its runtime first
                                              "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"}});
  ASSERT_TRUE(session.WaitForText("Creating File", 20000));
  EXPECT_EQ(Read("board/NEWS"), oldNews) << "seen only once the news was installed";
  EXPECT_FALSE(Exists("Nws2.Tmp")) << "seen only after the old news was copied";
  const auto status = session.WaitForExit(60000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_GT(std::filesystem::file_size(Path("board/NEWS")), oldNews.size());
  // The copy went through the delayed call, several times.
  const std::string report = Read("report");
  const size_t count = report.find("count copy_file_range ");
  ASSERT_NE(count, std::string::npos) << report;
  EXPECT_GE(std::stol(report.substr(count + 22)), 8) << report;
}

}  // namespace
}  // namespace yarchrn
