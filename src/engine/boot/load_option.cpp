#include "engine/boot/load_option.h"

namespace {

// Old firmware sets this bit in a node's type.
constexpr uint8_t kUnpackedNode = 0x80;

}  // namespace

std::optional<LoadOption> ParseLoadOption(ByteView bytes) {
  ByteReader in(bytes);
  LoadOption option;
  option.attributes = in.Read<uint32_t>();
  const auto pathLength = in.Read<uint16_t>();
  option.description = in.ReadUtf16String();
  option.filePathList = in.Take(pathLength);
  option.optionalData = in.TakeRest();
  if (in.Failed() || !IsWellFormedDevicePath(option.filePathList)) return std::nullopt;
  return option;
}

bool IsLegacyDevicePath(const DevicePath& path) {
  return (path.Type & ~kUnpackedNode) == BBS_DEVICE_PATH && path.SubType == BBS_BBS_DP;
}
