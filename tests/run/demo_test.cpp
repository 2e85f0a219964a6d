// examples/demo, as a new user runs it: the news it installs in a scratch
// copy, shown as a caller sees it, and nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

TEST(DemoTest, ShowsTheInstalledNewsAndRemovesItsScratchDirectory) {
  const TempDir scratchBase("demo");
  const TempDir checkout("checkout");
  const ProgramResult result =
      RunProgram("bash", {std::string(YARCHRN_SOURCE_DIR) + "/examples/demo"},
                 {.directory = checkout.Path(),
                  .environment = {{"TMPDIR", scratchBase.Path().string()},
                                  {"YARCHRN_BUILD", fs::path(YARCHRN_BINARY).parent_path().string()}}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("Harbour Lights BBS Gazette"), std::string::npos) << result.out;
  EXPECT_TRUE(fs::is_empty(scratchBase.Path()));
  EXPECT_TRUE(fs::is_empty(checkout.Path()));
}

}  // namespace
}  // namespace yarchrn
