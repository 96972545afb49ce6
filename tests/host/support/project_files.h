// Files of the checkout and of the build.
#pragma once

#include <filesystem>

std::filesystem::path SourcePath(const std::filesystem::path& relative);
std::filesystem::path BuildPath(const std::filesystem::path& relative);
