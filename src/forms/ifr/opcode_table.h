#pragma once

#include <array>
#include <initializer_list>

#include "forms/ifr/opcode.h"

// What to do for each opcode. An opcode without a row has no handler.
template <class Handler>
class OpcodeTable {
 public:
  struct Row {
    uint8_t code;
    Handler handler;
  };

  constexpr OpcodeTable(std::initializer_list<Row> rows) {
    for (const Row& row : rows) handlers_[row.code] = row.handler;
  }

  Handler operator[](const IfrOpcode* opcode) const { return handlers_[opcode->OpCode]; }

 private:
  std::array<Handler, UINT8_MAX + 1> handlers_{};
};
