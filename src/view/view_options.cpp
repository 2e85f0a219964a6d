// GNU style: "--name VALUE" or "--name=VALUE", "--" before a file name that
// begins with "-".
#include "view/view_options.h"

#include <cctype>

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
bool ActionMacro(const std::string& name) {
  const PcboardMacro* macro = FindMacro(name);
  return macro && macro->kind == MacroKind::Action;
}

}  // namespace

std::variant<ViewOptions, std::string> ParseViewOptions(const std::vector<std::string>& args) {
  ViewOptions options;
  std::optional<DisplayFormat> from;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    if (const size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    if (name == "--html" || name == "--raw" || name == "--keep-macros") {
      if (hasValue) return "option " + name + " takes no value";
      (name == "--html" ? options.html : name == "--raw" ? options.raw : options.keepMacros) = true;
      continue;
    }
    if (name != "--page-length" && name != "--board" && name != "--user" && name != "--set" && name != "--to" &&
        name != "--from" && name != "--output") {
      return "unknown option " + name;
    }
    if (!hasValue) {
      if (at + 1 == args.size()) return "option " + name + " needs a value";
      value = args[++at];
    }
    if (name == "--to" || name == "--from") {
      const std::optional<DisplayFormat> format = FormatNamed(value);
      if (!format) return name + " needs one of " + FormatNames() + ", not \"" + value + "\"";
      if (name == "--to") options.to = *format;
      if (name == "--from") from = *format;
    } else if (name == "--output") {
      if (value.empty()) return "--output needs a file name";
      options.output = value;
    } else if (name == "--page-length") {
      const bool digits = !value.empty() && value.size() <= 4 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      if (!digits) return "--page-length needs a number of rows from 0 to 9999, not \"" + value + "\"";
      options.pageLength = std::stoi(value);
    } else if (name == "--board") {
      options.values.emplace_back("BOARDNAME", value);
    } else if (name == "--user") {
      options.values.emplace_back("USER", value);
    } else {
      const size_t equals = value.find('=');
      const std::string macro = Upper(value.substr(0, equals));
      if (equals == std::string::npos || !MacroName(macro)) {
        return "--set needs MACRO=VALUE with a macro name of letters and digits, not \"" + value + "\"";
      }
      if (ActionMacro(macro)) return "--set: @" + macro + "@ is an action macro and has no value";
      options.values.emplace_back(macro, value.substr(equals + 1));
    }
  }
  if (files.size() != 1) return files.empty() ? "no file named" : "only one file at a time";
  if (options.html && options.to) return "--html and --to write different things: give one";
  if (options.keepMacros && !options.to) return "--keep-macros goes with --to";
  if (!options.output.empty() && !options.to) return "--output goes with --to";
  options.file = files[0];
  options.from = from.value_or(FormatOfFile(options.file));
  return options;
}

}  // namespace yarchrn
