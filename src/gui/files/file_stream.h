#pragma once

#include "gfx/stream.h"
#include "gui/files/file.h"

// A file as the graphics layer reads it.
class FileStream final : public gfx::Stream {
 public:
  // Null when the file is missing or empty.
  static Ref<gfx::Stream> Open(std::string_view name);

  size_t Length() const override { return file_ ? file_->size : 0; }
  bool Rewind() override { return !EFI_ERROR(FileSeek(*file_, 0, SeekOrigin::Start)); }
  size_t Skip(size_t count) override;
  size_t Read(std::span<uint8_t> buffer) override { return FileRead(*file_, buffer.data(), Available(buffer.size())); }

 private:
  explicit FileStream(std::string_view name) : file_(FileOpenReadOnly(name)) {}
  ~FileStream() override { FileClose(file_); }

  uint32_t Available(size_t wanted) const;

  FileHandle* file_;
};
