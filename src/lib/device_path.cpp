#include "lib/device_path.h"

#include <algorithm>
#include <initializer_list>

#include "lib/text.h"
#include "platform/protocol.h"

namespace {

// Without the end node.
ByteView NodeBytes(const DevicePath* path) {
  size_t size = 0;
  for (const DevicePath& node : DevicePathNodes(path)) size += node.Length;
  return ViewBytes(path, size);
}

// A new path of the pieces and an end node.
PoolPtr<DevicePath> Join(std::initializer_list<ByteView> pieces) {
  size_t size = sizeof kEndOfDevicePath;
  for (const ByteView piece : pieces) size += piece.size();
  PoolPtr<DevicePath> path{static_cast<DevicePath*>(PoolAllocate(size))};
  if (!path) return nullptr;
  auto* to = reinterpret_cast<uint8_t*>(path.get());
  for (const ByteView piece : pieces) to = std::copy(piece.begin(), piece.end(), to);
  memcpy(to, &kEndOfDevicePath, sizeof kEndOfDevicePath);
  return path;
}

}  // namespace

bool IsWellFormedDevicePath(ByteView bytes) {
  for (ByteReader in(bytes);;) {
    const auto node = in.Read<DevicePath>();
    if (node.IsMalformed()) return false;
    in.Skip(node.Length - sizeof node);
    if (node.IsEnd()) return !in.Failed();
  }
}

UINTN DevicePathSize(const DevicePath* path) {
  if (!path) return 0;
  const ByteView nodes = NodeBytes(path);
  const auto* last = reinterpret_cast<const DevicePath*>(nodes.data() + nodes.size());
  return nodes.size() + (last->IsMalformed() ? 0 : sizeof kEndOfDevicePath);
}

PoolPtr<DevicePath> DevicePathDuplicate(const DevicePath* path) { return path ? Join({NodeBytes(path)}) : nullptr; }

PoolPtr<DevicePath> DevicePathAppend(const DevicePath* first, const DevicePath* second) {
  return Join({NodeBytes(first), NodeBytes(second)});
}

PoolPtr<DevicePath> DevicePathAppendNode(const DevicePath* path, const DevicePath* node) {
  return Join({NodeBytes(path), ViewBytes(node, node ? node->Length : 0)});
}

PoolPtr<DevicePath> BuildFileDevicePath(EFI_HANDLE device, const CHAR16* fileName) {
  const ByteView name = ViewBytes(fileName, StrSize(fileName));
  const size_t length = sizeof(DevicePath) + name.size();
  if (length > UINT16_MAX) return nullptr;
  const DevicePath header{MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, static_cast<uint16_t>(length)};
  return Join({NodeBytes(HandleProtocol<DevicePath>(device)), BytesOf(header), name});
}
