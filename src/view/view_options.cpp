// yarchrn-view's options as a table (platform/long_options.h reads them,
// GNU style), and what each means.
#include "view/view_options.h"

#include "platform/long_options.h"
#include "view/sample_caller.h"

namespace yarchrn {

namespace {

enum Option { kHtml, kRaw, kKeepMacros, kPageLength, kBoard, kUser, kSet, kTo, kFrom, kOutput, kSauce, kHelp, kVersion };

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
    {kSauce, "--sauce"},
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
      case kSauce:
        options.sauce = true;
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
        std::pair<std::string, std::string> setting;
        if (const Problem problem = ParseMacroSetting(value, &setting); !problem.Ok()) return problem;
        options.values.push_back(std::move(setting));
        break;
      }
    }
  }
  const std::vector<std::string>& files = line.operands;
  if (files.size() != 1) return Problem{files.empty() ? "no file named" : "only one file at a time"};
  if (options.html && options.to) return Problem{"--html and --to write different things: give one"};
  if (options.keepMacros && !options.to) return Problem{"--keep-macros goes with --to"};
  if (!options.output.empty() && !options.to && !options.html) return Problem{"--output goes with --to or --html"};
  const bool ansi = options.to == DisplayFormat::Ansi || options.to == DisplayFormat::Utf8;
  if (options.sauce && !ansi) return Problem{"--sauce goes with --to ansi or --to utf8"};
  options.file = files[0];
  options.from = from.value_or(FormatOfFile(options.file));
  options.fromContent = !from && FormatOfFileIsByContent(options.file);
  *result = std::move(options);
  return {};
}

}  // namespace yarchrn
