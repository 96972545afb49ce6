#include <cstring>

#include "engine/hooks.h"
#include "engine/passwords/passwords.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "platform/build_settings.h"

// Odd and above 0xFF, so that no typed first character encodes to 0, which reads as "no password".
static_assert(kPasswordMultiplier % 2 == 1 && kPasswordMultiplier > UINT8_MAX);

void EncodePasswordDefault(CHAR16* password, UINTN sizeInBytes) {
  const UINTN length = sizeInBytes / sizeof(CHAR16);
  UpperCaseAscii(password, length);
  for (UINTN index = 0; index < length; ++index)
    password[index] ^= static_cast<CHAR16>((index + 1) * kPasswordMultiplier);
}

PoolPtr<CHAR16> EncodePassword(const CHAR16* password, UINTN sizeInBytes) {
  auto stored = PoolString((sizeInBytes + 1) / sizeof(CHAR16));
  if (!stored || !*password) return stored;
  memcpy(stored.get(), password, std::min(sizeInBytes, StrSize(password)));
  HookEncodePassword(stored.get(), sizeInBytes);
  return stored;
}

bool IsPasswordControlSet(const ControlRecord& control) {
  const UINTN length = GetQuestionMaximum(control.opcode);
  const auto stored = PoolString(length);
  if (!stored) return true;  // in doubt, it is asked for
  IgnoreStatus(
      GetVariableValue(control.variableIndex, GetQuestionOffset(control), length * sizeof(CHAR16), stored.get()),
      "a failed read leaves the zero the buffer was filled with");
  const bool set = *stored != 0;
  WipeBytes(stored.get(), length * sizeof(CHAR16));
  return set;
}
