#include "engine/passwords/passwords.h"

// Odd and above 0xFF, so that no typed first character encodes to 0, which reads as "no password".
static_assert(PASSWORD_MULTIPLIER % 2 == 1 && PASSWORD_MULTIPLIER > UINT8_MAX && PASSWORD_MULTIPLIER <= UINT16_MAX);

void EncodePasswordDefault(CHAR16* password, UINTN sizeInBytes) {
  for (UINTN index = 0; index < sizeInBytes / sizeof(CHAR16); ++index) {
    CHAR16& character = password[index];
    if (character >= u'a' && character <= u'z') character -= u'a' - u'A';
    character ^= static_cast<CHAR16>((index + 1) * PASSWORD_MULTIPLIER);
  }
}
