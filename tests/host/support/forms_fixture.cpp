/*
 * Prepares the forms engine for a test and plays the driver that publishes, updates and withdraws
 * forms. The constructor stores the language, finds the HII protocols, registers the program's
 * strings and installs the board's content. Page and Question search the engine's parsed records,
 * so they find a form only after ParseAllForms has taken it in, which Parse does and Publish alone
 * does not.
 */
#include "tests/host/support/forms_fixture.h"

#include "base/state.h"
#include "engine/boot/cached_orders.h"
#include "forms/strings/hii_protocols.h"
#include "forms/strings/hii_strings.h"
#include "platform/protocol.h"

FormsTest::FormsTest() {
  host::StoreValue(u"PlatformLang", kGlobalVariableGuid, std::string("en-US"));
  EXPECT_EQ(LocateHiiProtocols(), EFI_SUCCESS);
  const auto* ownStrings = HandleProtocol<EFI_HII_PACKAGE_LIST_PROTOCOL>(gImageHandle);
  // The program's strings hang on its image handle as a package list; registering them fills
  // EngineHiiHandle.
  EXPECT_EQ(gHiiDatabase->NewPackageList(gHiiDatabase, ownStrings, nullptr, &EngineHiiHandle), EFI_SUCCESS);
  setup_data::Install(setup_data::BoardContent());
  // As the engine does at start-up, before it loads the cache.
  HandOrdersToCache();
}

EFI_HII_HANDLE FormsTest::Publish(const Ifr& ifr, const Strings& strings, EFI_HANDLE driver) {
  // The database refuses a second package list with the same GUID on one driver.
  static EFI_GUID guid = kTestFormsetGuid;
  // The GUID is static and counts up through the whole process, so several forms can be published
  // on one driver in a test.
  ++guid.Data1;
  Strings all = strings;
  // Formset() in the builder writes these same title and help ids into its opcode.
  all.insert({{1, u"English"}, {Ifr::kFormsetTitle, u"Formset"}, {Ifr::kFormsetHelp, u"Help"}});
  return host::PackageList(guid).Forms(ifr.Opcodes()).Strings("en-US", all).Register(driver);
}

void FormsTest::Update(EFI_HII_HANDLE handle, const Ifr& ifr) {
  host::PackageList(kTestFormsetGuid).Forms(ifr.Opcodes()).Update(handle);
}

void FormsTest::Withdraw(EFI_HII_HANDLE handle) {
  // A null handle is let through, so clean-up can run even when nothing was published.
  if (handle) host::RemovePackageList(handle);
}

EFI_HII_HANDLE FormsTest::Parse(const Ifr& ifr, const Strings& strings, EFI_HANDLE driver) {
  const EFI_HII_HANDLE handle = Publish(ifr, strings, driver);
  EXPECT_EQ(ParseAllForms(), EFI_SUCCESS);
  return handle;
}

PageRecord& FormsTest::Page(EFI_FORM_ID form) {
  for (PageRecord* page : Pages()) {
    // A record that is not present is passed over even if its form id matches.
    if (page->IsPresent() && page->formId == form) return *page;
  }
  host::Fail("there is no form " + std::to_string(form));
}

ControlRecord& FormsTest::Question(EFI_QUESTION_ID id) {
  for (const PageRecord* page : Pages()) {
    for (ControlRecord* control : PageControls(*page)) {
      // A rule's record is passed over even if its id matches, so the caller gets a real question.
      if (control->questionId == id && control->type != ControlType::Rule) return *control;
    }
  }
  host::Fail("there is no question " + std::to_string(id));
}

std::u16string FormsTest::Text(EFI_HII_HANDLE handle, EFI_STRING_ID id, const CHAR16* language) {
  const auto text = GetHiiString(handle, id, language);
  return text ? text.get() : u"<none>";
}

uint64_t FormsTest::DynamicPageCount() {
  return host::StoredValue<uint64_t>(u"DynamicPageCount", kDynamicPageCountGuid).value();
}
