// Opcodes for objects that show no part of a form. Like all IFR, each has two zero bytes behind it.
#pragma once

#include "forms/ifr/opcode.h"

template <class Layout>
struct MadeUpOpcode {
  Layout opcode{};
  uint8_t end[2] = {};
};

constexpr MadeUpOpcode<EFI_IFR_SUBTITLE> MakeUpSubtitle(uint16_t text) {
  return {{.Header = {EFI_IFR_SUBTITLE_OP, sizeof(EFI_IFR_SUBTITLE)}, .Statement = {.Prompt = text}}};
}

constexpr MadeUpOpcode<EFI_IFR_STRING> MakeUpStringQuestion(uint16_t prompt, uint8_t maxLength) {
  return {{.Header = {EFI_IFR_STRING_OP, sizeof(EFI_IFR_STRING)},
           .Question = {.Header = {.Prompt = prompt}},
           .MaxSize = maxLength}};
}
