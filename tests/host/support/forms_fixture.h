// The fixture for tests of the forms engine: the board's fixed variables without its pages, the program's own strings,
// and English as the platform language.
#pragma once

#include "forms/packages/all_forms.h"
#include "forms/records/form_tables.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/ifr_builder.h"
#include "tests/host/uefi/hii.h"
#include "tools/setup_data/board.h"

inline constexpr EFI_GUID kTestStoreGuid = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_guid;

class FormsTest : public FirmwareTest {
 protected:
  using Strings = host::StringTable;

  FormsTest();

  // What a driver does. The strings are English; a test's own begin at id 4.
  static EFI_HII_HANDLE Publish(const Ifr& ifr, const Strings& strings = {}, EFI_HANDLE driver = nullptr);
  static void Update(EFI_HII_HANDLE handle, const Ifr& ifr);
  static void Withdraw(EFI_HII_HANDLE handle);

  // Publishes, and then parses all forms.
  static EFI_HII_HANDLE Parse(const Ifr& ifr, const Strings& strings = {}, EFI_HANDLE driver = nullptr);

  // The first that is present. The test ends when there is none.
  static PageRecord& Page(EFI_FORM_ID form);
  static ControlRecord& Question(EFI_QUESTION_ID id);

  // As the program reads it; "<none>" for null.
  static std::u16string Text(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* language = nullptr);

  static uint64_t DynamicPageCount();
};
