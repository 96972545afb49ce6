// Files of the checkout and of the build.
#pragma once

#include <filesystem>

#include "tests/host/uefi/data.h"

std::filesystem::path SourcePath(const std::filesystem::path& relative);
std::filesystem::path BuildPath(const std::filesystem::path& relative);

// A missing file fails the test.
host::Bytes ReadWholeFile(const std::filesystem::path& path);
