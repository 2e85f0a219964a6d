// The layers of src/ as its #include lines show them. Each layer may include
// its own headers and those of the layers below it: control, then compose
// and output side by side, then screen, then the block's format, then
// platform; the viewer stands on the block's format and platform, the news
// tool on the block's format, the viewer and platform. Inside the platform,
// its roles are layers too: files and the terminal side by side on codes,
// codes on run. A folder that is not in the table fails too, so that a new
// one gets its place before anything includes it.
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

// The platform is four roles and the services that join them: how a run
// ends (run), text and board codes (codes), the files and the install's
// discipline (files), the terminal (terminal); files and terminal stand side
// by side on codes and run. The layers above may include any of them.
#define PLATFORM "platform", "platform/run", "platform/codes", "platform/files", "platform/terminal"
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform/run", {"platform/run"}},
    {"platform/codes", {"platform/codes", "platform/run"}},
    {"platform/files", {"platform/files", "platform/codes", "platform/run"}},
    {"platform/terminal", {"platform/terminal", "platform/codes", "platform/run"}},
    {"platform", {PLATFORM}},
    {"block", {"block", PLATFORM}},
    {"screen", {"screen", "block", PLATFORM}},
    {"compose", {"compose", "screen", "block", PLATFORM}},
    {"output", {"output", "screen", "block", PLATFORM}},
    {"control", {"control", "compose", "output", "screen", "block", PLATFORM}},
    {"view", {"view", "block", PLATFORM}},
    {"news", {"news", "block", "view", PLATFORM}},
};
#undef PLATFORM

// The layer a path below src/ (or an include's target) belongs to: its
// first folder, and within the platform its role's folder.
std::string LayerOf(const std::string& path) {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string first = path.substr(0, slash);
  if (first != "platform") return first;
  const auto second = path.find('/', slash + 1);
  return second == std::string::npos ? first : path.substr(0, second);
}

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
    const std::string folder = LayerOf(target);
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
      {"control", "#include \"screen/paint.h\"\n#include \"platform/codes/text.h\"\n#include <vector>\n", 0},
      {"platform", "#include \"screen/paint.h\"\n", 1},
      {"screen", "#include \"platform/terminal/console.h\"\n#include \"compose/editor.h\"\n", 1},
      {"compose", "#include \"output/block.h\"\n", 1},
      {"output", "#include \"compose/import.h\"\n", 1},
      {"output", "#include \"control/run.h\"\n", 1},
      {"view", "#include \"platform/codes/cp437.h\"\n#include \"screen/paint.h\"\n#include \"output/block.h\"\n", 2},
      {"view", "#include \"block/block_reader.h\"\n", 0},
      {"news", "#include \"block/news_block.h\"\n#include \"output/block.h\"\n#include \"screen/run_state.h\"\n", 2},
      {"block", "#include \"platform/codes/text.h\"\n#include \"screen/run_state.h\"\n#include \"view/page_title.h\"\n", 2},
      {"screen", "#include \"block/geometry.h\"\n", 0},
      {"control", "#include \"view/news_viewer.h\"\n", 1},
      {"platform", "  #  include   \"control/run.h\"\n", 1},
      {"platform", "#include <screen/paint.h>\n#include <sys/wait.h>\n", 1},
      {"platform", "// #include \"control/run.h\" would be wrong here\n", 0},
      {"screen", "#include \"support/temp_dir.h\"\n#include \"keys.h\"\n", 2},
      {"tools", "#include \"platform/codes/text.h\"\n", 1},
      {"platform/files", "#include \"platform/codes/text.h\"\n#include \"platform/run/fatal.h\"\n", 0},
      {"platform/files", "#include \"platform/terminal/console.h\"\n", 1},
      {"platform/terminal", "#include \"platform/files/lock.h\"\n", 1},
      {"platform/codes", "#include \"platform/files/files.h\"\n#include \"platform/platform.h\"\n", 2},
      {"platform/run", "#include \"platform/codes/text.h\"\n", 1},
      {"platform", "#include \"platform/files/lock.h\"\n#include \"platform/terminal/console.h\"\n", 0},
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
    const std::string layer = LayerOf(relative.string());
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
