#include "tests/host/support/nvar_builder.h"

#include <numeric>

host::Bytes TestNvarRecord::Bytes() const {
  constexpr size_t kHeaderSize = 10;
  host::Bytes body;
  if (!(flags & kDataOnly)) {
    body = flags & kInlineGuid ? host::ToBytes(guid) : host::Bytes{guidIndex};
    host::Append(body, flags & kAscii ? host::ToBytes(host::ToUtf8(name)) : host::ToBytes(name));
  }
  host::Append(body, data);
  // Attributes, the checksum, and the size of these four bytes.
  if (flags & kExtended) host::Append(body, {1, 0, 4, 0});

  const uint16_t size = kHeaderSize + body.size();
  if (flags & kExtended) body.end()[-3] = -std::accumulate(body.begin(), body.end(), size + (size >> 8) + flags);
  host::Bytes record = {'N', 'V', 'A', 'R'};
  host::Append(record, host::ToBytes(size));
  host::Append(record, host::ToBytes(next | uint32_t{flags} << 24));
  host::Append(record, body);
  return record;
}
