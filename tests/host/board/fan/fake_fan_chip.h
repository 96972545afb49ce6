// A fan controller that keeps its registers and notes every access, as "w0:60=80" and "r0:64", one space apart.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/partners/fan_chip.h"

class FakeFanChip {
 public:
  // Installs the controller's protocol, and sends the fan writes there.
  FakeFanChip();
  ~FakeFanChip();

  uint8_t& Register(uint8_t bank, uint8_t index) { return registers_[bank][index]; }
  std::string TakeLog() { return std::exchange(log_, {}); }

  FanChipProtocol protocol{};

 private:
  static FakeFanChip* current_;
  std::array<std::array<uint8_t, 256>, 4> registers_{};
  std::string log_;
};
