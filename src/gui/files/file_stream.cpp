#include "gui/files/file_stream.h"

Ref<gfx::Stream> FileStream::Open(std::string_view name) {
  const auto stream = Ref<gfx::Stream>::Adopt(new FileStream(name));
  return stream && stream->Length() != 0 ? stream : nullptr;
}

uint32_t FileStream::Available(size_t wanted) const {
  return std::min<uint64_t>(wanted, file_->size - (file_->object ? file_->object->position : file_->position));
}

size_t FileStream::Skip(size_t count) {
  count = Available(count);
  return EFI_ERROR(FileSeek(*file_, count, SeekOrigin::Current)) ? 0 : count;
}
