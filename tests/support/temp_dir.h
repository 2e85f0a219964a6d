// Fresh directories for tests and benchmarks: TempDir makes one and removes
// it with everything in it; TempDirTest gives each test one as its current
// directory, with small helpers to write and read exact bytes, so relative
// DOS names resolve inside it.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace yarchrn {

// A new directory "yarchrn-<purpose>-XXXXXX" in base (default: the temp
// directory), made by mkdtemp so that no two runs share one; the caller
// removes it. Throws std::runtime_error when it cannot be made.
std::filesystem::path MakeTempDir(const std::string& purpose, const std::filesystem::path& base = {});

// Removes a directory with everything in it, directories a test made
// unwritable included; nothing when it is gone already.
void RemoveTempDir(const std::filesystem::path& dir);

// A directory that lives as long as the object.
class TempDir {
 public:
  explicit TempDir(const std::string& purpose = "test", const std::filesystem::path& base = {})
      : path_(MakeTempDir(purpose, base)) {}
  ~TempDir() { RemoveTempDir(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // Empty again; the directory itself stays.
  void Clear() const;

 private:
  std::filesystem::path path_;
};

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.emplace("test").Path();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    temp_.reset();
  }

  // An empty directory again, for the next case of a table; it stays the
  // current one.
  void Clear() const { temp_->Clear(); }

  // Relative names are taken in the directory, absolute ones as they are.
  std::string Path(const std::filesystem::path& name) const { return (dir_ / name).string(); }

  void Write(const std::filesystem::path& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // The file's bytes; empty when there is no such file.
  std::string Read(const std::filesystem::path& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool Exists(const std::filesystem::path& name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(Path(name)));
  }

  // Names in the directory, sorted: tests use it to see that nothing was
  // left behind.
  std::string Listing() const {
    std::string names;
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) all.push_back(entry.path().filename());
    std::sort(all.begin(), all.end());
    for (const auto& name : all) names += name + " ";
    return names;
  }

  std::filesystem::path dir_;
  std::filesystem::path old_;

 private:
  std::optional<TempDir> temp_;
};

}  // namespace yarchrn
