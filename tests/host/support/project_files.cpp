#include "tests/host/support/project_files.h"

std::filesystem::path SourcePath(const std::filesystem::path& relative) { return SOURCE_FOLDER / relative; }

std::filesystem::path BuildPath(const std::filesystem::path& relative) { return BUILD_FOLDER / relative; }
