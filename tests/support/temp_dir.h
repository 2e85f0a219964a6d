// A fresh directory per test, with small helpers to write and read exact
// bytes. The directory is the current one while the test runs, so relative
// DOS names resolve inside it.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace yarchrn {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/yarchrn-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    MakeWritable();
    std::filesystem::remove_all(dir_);
  }

  // An empty directory again, for the next case of a table; it stays the
  // current one.
  void Clear() const {
    MakeWritable();
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry.path());
  }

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
  // Directories a test made unwritable must be writable again to go.
  void MakeWritable() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    }
  }
};

}  // namespace yarchrn
