/*
 * Reads the magic number and four texts in their stored order, tests for failure once after the
 * last read, and returns pointers into the record, which must outlive them.
 */
#include "virtual-board/firmware_facts.h"

namespace vboard {
namespace {

constexpr uint32_t kFactsMagic = 0x49464B24;  // "$KFI"

}  // namespace

std::optional<FirmwareFacts> ParseFirmwareFacts(ByteView record) {
  ByteReader in(record);
  const uint32_t magic = in.Read<uint32_t>();
  std::string_view texts[4];
  for (std::string_view& text : texts) text = in.ReadAsciiString();
  if (in.Failed() || magic != kFactsMagic) return std::nullopt;
  return FirmwareFacts{texts[0].data(), texts[1].data(), texts[2].data(), texts[3].data()};
}

}  // namespace vboard
