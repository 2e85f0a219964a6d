// The formats' names and the file name extensions that mark them.
#include "view/display_format.h"

#include <array>
#include <cctype>

namespace yarchrn {

namespace {

struct FormatEntry {
  DisplayFormat format;
  const char* name;
};

constexpr std::array<FormatEntry, 8> kFormats = {{
    {DisplayFormat::Ansi, "ansi"},
    {DisplayFormat::Utf8, "utf8"},
    {DisplayFormat::Pipe, "pipe"},
    {DisplayFormat::CtrlA, "ctrl-a"},
    {DisplayFormat::Wildcat, "wildcat"},
    {DisplayFormat::Telegard, "telegard"},
    {DisplayFormat::Plain, "plain"},
    {DisplayFormat::PcBoard, "pcboard"},
}};

struct Extension {
  const char* suffix;  // lower case, with its dot
  DisplayFormat format;
  bool byContent = false;  // the bytes decide between it and another
};

// Synchronet keeps its Ctrl-A screens in .asc and .msg files, Wildcat its
// display files in .bbs; .rg and .pip are the pipe-code boards', .tg
// Telegard's. The pipe-code boards name theirs .asc as well.
constexpr std::array<Extension, 9> kExtensions = {{
    {".ans", DisplayFormat::Ansi},
    {".utf8ans", DisplayFormat::Utf8},
    {".asc", DisplayFormat::CtrlA, true},
    {".msg", DisplayFormat::CtrlA},
    {".rg", DisplayFormat::Pipe},
    {".pip", DisplayFormat::Pipe},
    {".tg", DisplayFormat::Telegard},
    {".bbs", DisplayFormat::Wildcat},
    {".pcb", DisplayFormat::PcBoard},
}};

bool EndsWith(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t at = 0; at < suffix.size(); ++at) {
    if (std::tolower(static_cast<unsigned char>(tail[at])) != suffix[at]) return false;
  }
  return true;
}

}  // namespace

std::optional<DisplayFormat> FormatNamed(std::string_view name) {
  for (const FormatEntry& entry : kFormats) {
    if (name == entry.name) return entry.format;
  }
  return std::nullopt;
}

const char* FormatName(DisplayFormat format) {
  for (const FormatEntry& entry : kFormats) {
    if (entry.format == format) return entry.name;
  }
  return "pcboard";
}

std::string FormatNames() {
  std::string names;
  for (const FormatEntry& entry : kFormats) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

namespace {

const Extension* ExtensionOf(std::string_view name) {
  for (const Extension& extension : kExtensions) {
    if (EndsWith(name, extension.suffix)) return &extension;
  }
  return nullptr;
}

}  // namespace

DisplayFormat FormatOfFile(std::string_view name) {
  const Extension* extension = ExtensionOf(name);
  return extension ? extension->format : DisplayFormat::PcBoard;
}

bool FormatOfFileIsByContent(std::string_view name) {
  const Extension* extension = ExtensionOf(name);
  return extension && extension->byContent;
}

}  // namespace yarchrn
