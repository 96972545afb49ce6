// Boot####, Driver#### and their orders, as an operating system would store them.
#pragma once

#include "engine/boot/load_option.h"
#include "tests/host/uefi/device_path.h"

using OptionOrder = std::vector<uint16_t>;

host::Bytes BytesOfNumbers(const std::vector<uint16_t>& numbers);
std::vector<uint16_t> NumbersIn(ByteView bytes);

struct TestLoadOption {
  std::u16string description;
  host::DevicePath path = host::DevicePath().Pci(9);
  uint32_t attributes = LOAD_OPTION_ACTIVE;
  host::Bytes optionalData = {};
  host::Bytes secondPath = {};

  host::Bytes Bytes() const;
};

void StoreBootOption(uint16_t number, const TestLoadOption& option);
void StoreDriverOption(uint16_t number, const TestLoadOption& option);
void StoreOrder(const OptionOrder& order, const std::u16string& name = u"BootOrder");
OptionOrder StoredOrder(const std::u16string& name = u"BootOrder");

// Of a variable such as u"Boot0001", which must exist.
bool IsStoredActive(const std::u16string& name);
