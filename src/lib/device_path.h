// Walking and building device paths. A new path is null when memory runs out.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/device_path.h"
#include "platform/pool.h"

using DevicePath = EFI_DEVICE_PATH_PROTOCOL;

// for (const DevicePath& node : DevicePathNodes(path)): the nodes before the end node or a malformed one.
// The walk has no other bound, so check a path from outside with IsWellFormedDevicePath first.
class DevicePathNodes {
 public:
  explicit DevicePathNodes(const DevicePath* path) : node_(path) {}

  DevicePathNodes begin() const { return *this; }
  std::default_sentinel_t end() const { return {}; }
  bool operator==(std::default_sentinel_t) const { return !node_ || node_->IsEnd() || node_->IsMalformed(); }
  const DevicePath& operator*() const { return *node_; }
  void operator++() { node_ = node_->Next(); }

 private:
  const DevicePath* node_;
};

inline ByteView BytesOfNode(const DevicePath& node) { return ViewBytes(&node, node.Length); }

// A number of up to 8 bytes in a node, for tables of nodes. It reads as 0 from a node that is too short.
struct NodeField {
  uint8_t offset = 0;
  uint8_t size = 0;

  uint64_t operator()(const DevicePath& node) const {
    uint64_t value = 0;
    if (FitsIn(offset, size, node.Length)) memcpy(&value, BytesOfNode(node).data() + offset, size);
    return value;
  }
};

// Whether `bytes` begins with whole nodes up to and including an end node.
bool IsWellFormedDevicePath(ByteView bytes);

// With the end node; 0 for null. A malformed node ends the path, and only the bytes before it count.
UINTN DevicePathSize(const DevicePath* path);
inline ByteView DevicePathBytes(const DevicePath* path) { return ViewBytes(path, DevicePathSize(path)); }

// The copy always has an end node. Null gives null.
PoolPtr<DevicePath> DevicePathDuplicate(const DevicePath* path);
// In these two, null stands for an empty path or no node.
PoolPtr<DevicePath> DevicePathAppend(const DevicePath* first, const DevicePath* second);
PoolPtr<DevicePath> DevicePathAppendNode(const DevicePath* path, const DevicePath* node);

// The path of `device` (optional), followed by a file node.
PoolPtr<DevicePath> BuildFileDevicePath(EFI_HANDLE device, const CHAR16* fileName);
