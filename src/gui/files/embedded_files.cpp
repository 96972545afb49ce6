#include "gui/files/embedded_files.h"

#include "built_in_font.h"

namespace {

struct EmbeddedFile {
  std::string_view name;
  ByteView data;
};

constexpr EmbeddedFile kEmbeddedFiles[] = {{"DroidSans.ttf", kBuiltInFont}};

}  // namespace

std::optional<ByteView> FindEmbeddedFile(std::string_view name) {
  for (const EmbeddedFile& file : kEmbeddedFiles)
    if (file.name == name) return file.data;
  return std::nullopt;
}
