/*
 * Builds load options and order lists as the bytes firmware variables hold, and reads them back.
 * Options are stored under numbered names, orders as plain runs of 16-bit numbers.
 */
#include "tests/host/support/boot_options.h"

#include "lib/format.h"
#include "tests/host/uefi/variables.h"

namespace {

void StoreOption(const CHAR16* format, uint16_t number, const TestLoadOption& option) {
  // The longest name, "Driver" with four hex digits, takes 11 characters with its null.
  CHAR16 name[16];
  FormatUnicode(name, format, number);
  host::StoreVariable(name, kGlobalVariableGuid, option.Bytes());
}

}  // namespace

host::Bytes BytesOfNumbers(const std::vector<uint16_t>& numbers) {
  return host::CopyBytes(numbers.data(), numbers.size() * sizeof(uint16_t));
}

std::vector<uint16_t> NumbersIn(ByteView bytes) {
  std::vector<uint16_t> numbers;
  for (ByteReader in(bytes); !in.AtEnd();) numbers.push_back(in.Read<uint16_t>());
  return numbers;
}

host::Bytes TestLoadOption::Bytes() const {
  // Covers both paths together, since they are written one after the other behind the description.
  const uint16_t pathLength = path.bytes().size() + secondPath.size();
  host::Bytes bytes = host::ToBytes(attributes);
  for (const auto& part :
       {host::ToBytes(pathLength), host::ToBytes(description), path.bytes(), secondPath, optionalData}) {
    host::Append(bytes, part);
  }
  return bytes;
}

void StoreBootOption(uint16_t number, const TestLoadOption& option) { StoreOption(u"Boot%04X", number, option); }

void StoreDriverOption(uint16_t number, const TestLoadOption& option) { StoreOption(u"Driver%04X", number, option); }

void StoreOrder(const OptionOrder& order, const std::u16string& name) {
  host::StoreVariable(name, kGlobalVariableGuid, BytesOfNumbers(order));
}

OptionOrder StoredOrder(const std::u16string& name) {
  // A variable that was never stored reads as an empty order.
  return NumbersIn(host::StoredVariable(name).value_or(host::Bytes{}));
}

bool IsStoredActive(const std::u16string& name) {
  // The attributes come first and little-endian, so byte 0 holds the active bit.
  return host::StoredVariable(name).value().at(0) & LOAD_OPTION_ACTIVE;
}
