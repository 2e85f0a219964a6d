// The built viewer with standard output not a terminal, and the ways it
// refuses to start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
  std::string err;
};

class ViewProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("yarchrn-view-program-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Slurp(const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the viewer in the temp dir, stdin from /dev/null, both outputs to files.
  Result Run(const std::string& args) {
    const std::string command =
        "cd '" + dir_.string() + "' && '" YARCHRN_VIEW_BINARY "' " + args + " </dev/null >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp("out.txt"), Slurp("err.txt")};
  }
  fs::path dir_;
};

TEST_F(ViewProgram, WritesTheScreenRowsAsUtf8WithSgrUpToTheFirstCtrlZ) {
  Write("NEWS", "@CLS@\r\n@X1F\xDA\xC4\xBF@X07 ok\r\n@MORE@" + std::string(78, 'x') + "@X4Eyz\r\n\x1A" "after");
  const Result result = Run("NEWS");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "\n"
            "\x1B[0;97;44m┌─┐\x1B[0;37;40m ok\x1B[0m\n"
            "\x1B[0;37;40m" + std::string(78, 'x') + "\x1B[0;93;41myz\x1B[0m\n");
}

TEST_F(ViewProgram, ALowerCaseNameFindsTheFileAsDosWould) {
  Write("NEWS", "hi");
  const Result result = Run("news");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "\x1B[0;37;40mhi\x1B[0m\n");
}

TEST_F(ViewProgram, BadInputIsRefusedWithAMessageAndStatusOne) {
  Write("NEWS", "hi");
  Write("LOCKED", "hi");
  fs::create_directories(dir_ / "news.d");
  fs::permissions(dir_ / "LOCKED", fs::perms::none);
  struct BadCase {
    std::string args;
    std::string message;
  };
  std::vector<BadCase> cases = {
      {"", "usage: yarchrn-view FILE\n"},
      {"NEWS NEWS", "usage: yarchrn-view FILE\n"},
      {"MISSING", "yarchrn-view: cannot open MISSING: No such file or directory\n"},
      {"news.d", "yarchrn-view: cannot open news.d: Is a directory\n"},
      {"nowhere/NEWS", "yarchrn-view: cannot open nowhere/NEWS: No such file or directory\n"},
  };
  if (geteuid() != 0) cases.push_back({"LOCKED", "yarchrn-view: cannot open LOCKED: Permission denied\n"});
  for (const BadCase& c : cases) {
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.args;
    EXPECT_EQ(result.out, "") << c.args;
    EXPECT_EQ(result.err, c.message) << c.args;
  }
}

}  // namespace
