// The layers of src/ as its #include lines show them. Each layer may include
// its own headers and those of the layers below it: control, then compose
// and output side by side, then screen, then the block's format, then
// platform; the viewer stands on the block's format and platform, the news
// tool on the block's format, the viewer and platform. A folder that is not
// in the table fails too, so that a new one gets its place before anything
// includes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {"platform"}},
    {"block", {"block", "platform"}},
    {"screen", {"screen", "block", "platform"}},
    {"compose", {"compose", "screen", "block", "platform"}},
    {"output", {"output", "screen", "block", "platform"}},
    {"control", {"control", "compose", "output", "screen", "block", "platform"}},
    {"view", {"view", "block", "platform"}},
    {"news", {"news", "block", "view", "platform"}},
};

// The includes in one file of `layer` that its layer may not make, each as
// "name:line: #include ...". A quoted include names a layer folder first; an
// angled one counts only when it does (<sys/wait.h> is the system's).
std::vector<std::string> WrongIncludes(const std::string& layer, const std::string& name, const std::string& text) {
  static const std::regex include(R"re(^\s*#\s*include\s*(["<])([^">]*)[">])re");
  std::vector<std::string> wrong;
  const auto allowed = kMayInclude.find(layer);
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const bool quoted = match[1] == "\"";
    const std::string target = match[2];
    const auto slash = target.find('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash);
    const bool isLayer = kMayInclude.count(folder) > 0;
    if (!quoted && !isLayer) continue;
    if (allowed != kMayInclude.end() && isLayer && allowed->second.count(folder) > 0) continue;
    wrong.push_back(name + ":" + std::to_string(number) + ": " + line);
  }
  return wrong;
}

TEST(Layers, IncludesThatPointUpAcrossOrNowhereAreFound) {
  struct Case {
    const char* layer;
    const char* text;
    int wrong;
  };
  const Case cases[] = {
      {"control", "#include \"control/run.h\"\n#include \"compose/editor.h\"\n#include \"output/store.h\"\n", 0},
      {"control", "#include \"screen/paint.h\"\n#include \"platform/text.h\"\n#include <vector>\n", 0},
      {"platform", "#include \"screen/paint.h\"\n", 1},
      {"screen", "#include \"platform/console.h\"\n#include \"compose/editor.h\"\n", 1},
      {"compose", "#include \"output/block.h\"\n", 1},
      {"output", "#include \"compose/import.h\"\n", 1},
      {"output", "#include \"control/run.h\"\n", 1},
      {"view", "#include \"platform/cp437.h\"\n#include \"screen/paint.h\"\n#include \"output/block.h\"\n", 2},
      {"view", "#include \"block/block_reader.h\"\n", 0},
      {"news", "#include \"block/news_block.h\"\n#include \"output/block.h\"\n#include \"screen/run_state.h\"\n", 2},
      {"block", "#include \"platform/text.h\"\n#include \"screen/run_state.h\"\n#include \"view/page_title.h\"\n", 2},
      {"screen", "#include \"block/geometry.h\"\n", 0},
      {"control", "#include \"view/news_viewer.h\"\n", 1},
      {"platform", "  #  include   \"control/run.h\"\n", 1},
      {"platform", "#include <screen/paint.h>\n#include <sys/wait.h>\n", 1},
      {"platform", "// #include \"control/run.h\" would be wrong here\n", 0},
      {"screen", "#include \"support/temp_dir.h\"\n#include \"keys.h\"\n", 2},
      {"tools", "#include \"platform/text.h\"\n", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(WrongIncludes(c.layer, "x.cpp", c.text).size()), c.wrong)
        << c.layer << ":\n" << c.text;
  }
  EXPECT_EQ(WrongIncludes("screen", "screen/keys.cpp", "\n\n#include \"compose/editor.h\"\n"),
            std::vector<std::string>{"screen/keys.cpp:3: #include \"compose/editor.h\""});
}

TEST(Layers, EveryIncludeInTheSourceTreePointsDown) {
  const fs::path src = fs::path(YARCHRN_SOURCE_DIR) / "src";
  std::vector<std::string> wrong;
  std::map<std::string, int> includesSeen;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    const std::string layer = relative.begin()->string();
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    for (const std::string& include : WrongIncludes(layer, relative.string(), text)) wrong.push_back(include);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) includesSeen[layer] += line.rfind("#include \"", 0) == 0;
  }
  for (const auto& [layer, allowed] : kMayInclude) {
    EXPECT_GT(includesSeen[layer], 0) << "no includes read in src/" << layer;
  }
  std::string report;
  for (const std::string& include : wrong) report += include + "\n";
  EXPECT_TRUE(wrong.empty()) << report;
}

}  // namespace
}  // namespace yarchrn
