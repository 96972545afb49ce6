// The fixture for tests of what happens between the forms engine and a driver.
#pragma once

#include "platform/partners/post_manager.h"
#include "tests/host/support/fake_form_driver.h"
#include "tests/host/support/forms_fixture.h"

inline constexpr EFI_GUID kDriverStoreGuid = "0A0B0C0D-1112-4314-8516-171819202122"_guid;

class FormDriverTest : public FormsTest {
 protected:
  using Box = std::pair<std::u16string, std::u16string>;  // title and message

  // A formset whose store 1 is the driver's, filled with `store`, and the start of form 1.
  Ifr DriverForm(host::Bytes store);
  // Publishes the forms, parses all forms and loads the cache.
  void Open(const Ifr& forms, host::StringTable strings = {});

  // The whole variable that holds the question.
  static host::Bytes CachedStore(EFI_QUESTION_ID id);
  // Writes the cache only.
  static void SetCached(EFI_QUESTION_ID id, uint64_t value);

  // Installs a post manager that notes its message boxes in `boxes`.
  void RecordBoxes();

  FakeFormDriver driver;
  std::vector<Box> boxes;

 private:
  PostManagerProtocol postManager_{};
};
