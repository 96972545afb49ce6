#include "tests/host/support/project_files.h"

#include <gtest/gtest.h>

#include <fstream>

std::filesystem::path SourcePath(const std::filesystem::path& relative) { return SOURCE_FOLDER / relative; }

std::filesystem::path BuildPath(const std::filesystem::path& relative) { return BUILD_FOLDER / relative; }

host::Bytes ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  host::Bytes bytes(file ? std::filesystem::file_size(path) : 0);
  file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  return bytes;
}
