// DOS names on a file system where letter case matters. A name is looked up
// as it was typed first; each component that does not exist as written is
// then looked for case-insensitively among its directory's entries.
#include "platform/files/names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/files/posix_io.h"
#include "platform/files/wildcard.h"

namespace yarchrn {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasWildcard(const Text& component) { return component.find_first_of("*?") != Text::npos; }

bool SameFolded(const Text& a, const Text& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperCase(x) == UpperCase(y); });
}

std::string Join(const std::string& directory, const std::string& component) {
  if (directory.empty()) return component;
  if (directory.back() == '/') return directory + component;
  return directory + "/" + component;
}

bool Exists(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());  // the same choice every run when several fold alike
  return names;
}

struct SplitName {
  std::string base;                 // where the components start: "", "/" or a drive's directory
  std::vector<std::string> parts;   // the components, empty ones dropped
  bool trailingSeparator = false;   // the name ends in a separator: it names no file
};

std::optional<SplitName> Split(const Text& dosName) {
  Text name = dosName;
  name.erase(name.find_last_not_of(' ') + 1);  // npos + 1 == 0 empties a name of blanks
  SplitName split;
  size_t at = 0;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const std::string variable = std::string("YARCHRN_DRIVE_") + UpperCase(name[0]);
    const char* directory = std::getenv(variable.c_str());
    if (directory == nullptr || *directory == '\0') return std::nullopt;
    split.base = directory;
    at = 2;
  } else if (!name.empty() && IsSeparator(name[0])) {
    split.base = "/";
  }
  std::string part;
  for (; at <= name.size(); ++at) {
    if (at == name.size() || IsSeparator(name[at])) {
      if (!part.empty()) split.parts.push_back(part);
      part.clear();
    } else {
      part += name[at];
    }
  }
  split.trailingSeparator = !name.empty() && IsSeparator(name.back()) && !split.parts.empty();
  return split;
}

// The existing entry a component means in a directory, or the component as
// given when none matches.
std::string FindComponent(const std::string& directory, const std::string& component, bool* found) {
  if (component == "." || component == ".." || Exists(Join(directory, component))) {
    *found = true;
    return component;
  }
  for (const std::string& entry : Entries(directory)) {
    if (SameFolded(entry, component)) {
      *found = true;
      return entry;
    }
  }
  *found = false;
  return component;
}

std::string ResolveParts(const std::string& base, const std::vector<std::string>& parts, size_t count) {
  std::string path = base;
  bool found = true;
  for (size_t i = 0; i < count; ++i) {
    // Once a directory is missing nothing below it can match.
    const std::string component = found ? FindComponent(path, parts[i], &found) : parts[i];
    path = Join(path, component);
  }
  return path;
}

bool IsRegularFile(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::string> ResolveName(const Text& dosName) {
  // A Linux name that exists just as it was typed (a blank at its end, a
  // backslash inside) means that file, whatever a DOS user would read in it.
  if (!dosName.empty() && Exists(dosName)) return dosName;
  const std::optional<SplitName> split = Split(dosName);
  if (!split) return std::nullopt;
  std::string path = ResolveParts(split->base, split->parts, split->parts.size());
  if (split->trailingSeparator) path += '/';
  return path;
}

std::string DriveHint(const Text& dosName) {
  if (ResolveName(dosName)) return {};
  return "its drive " + dosName.substr(0, 2) + " is not mapped: set YARCHRN_DRIVE_" + UpperCase(dosName.substr(0, 1));
}

std::string ShownPath(const Text& dosName) {
  const std::optional<std::string> path = ResolveName(dosName);
  return path ? AbsolutePath(*path) : dosName;
}

bool FileExists(const Text& dosName) {
  const std::optional<SplitName> split = Split(dosName);
  if (!split || split->parts.empty() || split->trailingSeparator) return false;
  const std::string& last = split->parts.back();
  if (!HasWildcard(last)) {
    const std::optional<std::string> path = ResolveName(dosName);
    return path && IsRegularFile(*path);
  }
  const std::string directory = ResolveParts(split->base, split->parts, split->parts.size() - 1);
  for (const std::string& entry : Entries(directory)) {
    if (MatchWildcard(last, entry).matches && IsRegularFile(Join(directory, entry))) return true;
  }
  return false;
}

}  // namespace yarchrn
