// yarchrn-view's options as a table (platform/long_options.h reads them,
// GNU style), and what each means.
#include "view/view_options.h"

#include <cctype>

#include "platform/long_options.h"
#include "platform/codes/pcboard_macros.h"

namespace yarchrn {

namespace {

bool MacroName(const std::string& name) {
  if (name.empty() || name.size() > kLongestMacroName) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The action macros do something; they have no value to set.
bool IsActionMacro(const std::string& name) {
  const PcboardMacro* macro = FindMacro(name);
  return macro && macro->kind == MacroKind::Action;
}

enum Option { kHtml, kRaw, kKeepMacros, kPageLength, kBoard, kUser, kSet, kTo, kFrom, kOutput, kHelp, kVersion };

constexpr LongOption kOptions[] = {
    {kHtml, "--html"},
    {kRaw, "--raw"},
    {kKeepMacros, "--keep-macros"},
    {kPageLength, "--page-length", true},
    {kBoard, "--board", true},
    {kUser, "--user", true},
    {kSet, "--set", true},
    {kTo, "--to", true},
    {kFrom, "--from", true},
    {kOutput, "--output", true},
    {kHelp, "--help", false, true},
    {kVersion, "--version", false, true},
};

}  // namespace

Problem ParseViewOptions(const std::vector<std::string>& args, ViewOptions* result) {
  const CommandLine line = ReadCommandLine(args, kOptions);
  if (!line.Ok()) return Problem{line.error};
  ViewOptions options;
  std::optional<DisplayFormat> from;
  for (const GivenOption& given : line.options) {
    const std::string& value = given.value;
    switch (given.id) {
      case kHelp:
        options.help = true;
        *result = std::move(options);
        return {};
      case kVersion:
        options.version = true;
        *result = std::move(options);
        return {};
      case kHtml:
        options.html = true;
        break;
      case kRaw:
        options.raw = true;
        break;
      case kKeepMacros:
        options.keepMacros = true;
        break;
      case kTo:
      case kFrom: {
        const std::optional<DisplayFormat> format = FormatNamed(value);
        if (!format) return Problem{std::string(given.name) + " needs one of " + FormatNames() + ", not \"" + value + "\""};
        (given.id == kTo ? options.to : from) = *format;
        break;
      }
      case kOutput:
        if (value.empty()) return Problem{"--output needs a file name"};
        options.output = value;
        break;
      case kPageLength: {
        const bool digits = !value.empty() && value.size() <= 4 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return Problem{"--page-length needs a number of rows from 0 to 9999, not \"" + value + "\""};
        options.pageLength = std::stoi(value);
        break;
      }
      case kBoard:
        options.values.emplace_back("BOARDNAME", value);
        break;
      case kUser:
        options.values.emplace_back("USER", value);
        break;
      case kSet: {
        const size_t equals = value.find('=');
        const std::string macro = Upper(value.substr(0, equals));
        if (equals == std::string::npos || !MacroName(macro)) {
          return Problem{"--set needs MACRO=VALUE with a macro name of letters and digits, not \"" + value + "\""};
        }
        if (IsActionMacro(macro)) return Problem{"--set: @" + macro + "@ is an action macro and has no value"};
        options.values.emplace_back(macro, value.substr(equals + 1));
        break;
      }
    }
  }
  const std::vector<std::string>& files = line.operands;
  if (files.size() != 1) return Problem{files.empty() ? "no file named" : "only one file at a time"};
  if (options.html && options.to) return Problem{"--html and --to write different things: give one"};
  if (options.keepMacros && !options.to) return Problem{"--keep-macros goes with --to"};
  if (!options.output.empty() && !options.to) return Problem{"--output goes with --to"};
  options.file = files[0];
  options.from = from.value_or(FormatOfFile(options.file));
  *result = std::move(options);
  return {};
}

}  // namespace yarchrn
