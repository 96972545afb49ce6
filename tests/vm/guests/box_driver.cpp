// Shows each kind of box through the post manager, and logs the answers.
#include "base/signal_guids.h"
#include "platform/events.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

constexpr const CHAR16* kTexts[] = {u"English",         u"Log in", u"Name",  u"PIN",    u"Start from",
                                    u"ENTER to choose", u"Disk",   u"Stick", u"Network"};
enum : EFI_STRING_ID { kSeparator, kLanguage, kLogIn, kName, kPin, kStartFrom, kLegend, kDisk, kStick, kNetwork };

#pragma pack(push, 1)
// A package list with one string package, which is empty.
struct EmptyStrings {
  EFI_GUID guid = "5B0C6C0E-3C55-4E0B-9D0A-6B7E51F2A1C4"_guid;
  uint32_t listLength = sizeof(EmptyStrings);
  uint32_t packageHeader = 53 | EFI_HII_PACKAGE_STRINGS << 24;
  uint32_t headerSize = 52;
  uint32_t stringsOffset = 52;
  CHAR16 languageWindow[16] = {};
  EFI_STRING_ID languageName = kLanguage;
  char language[6] = "en-US";
  uint8_t endOfStrings = 0;
  uint32_t endPackage = 4 | uint32_t{EFI_HII_PACKAGE_END} << 24;
};
#pragma pack(pop)

constinit EFI_HII_HANDLE gStrings = nullptr;

PostManagerProtocol& Post() { return *LocateProtocol<PostManagerProtocol>(); }

void PublishStrings() {
  const EmptyStrings list;
  auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  IgnoreStatus(database->NewPackageList(database, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(&list), nullptr,
                                        &gStrings),
               "the test judges what follows, not this status");
  EFI_STRING_ID id;
  for (const CHAR16* text : kTexts)
    IgnoreStatus(strings->NewString(strings, gStrings, &id, "en-US", nullptr, text, nullptr),
                 "the test judges what follows, not this status");
}

void AskForLogin() {
  CHAR16 name[13] = u"";
  CHAR16 pin[5] = u"";
  TextBoxItem fields[] = {{kName, 12, TextBoxFilter::None, false, name}, {kPin, 4, TextBoxFilter::Digits, true, pin}};
  const EFI_STATUS status = Post().DisplayTextBox(gStrings, kLogIn, fields, std::size(fields), nullptr);
  Log(u"boxes: entry %r %s %s", status, name, pin);
}

void AskQuestion() {
  uint8_t button;
  const EFI_STATUS status = Post().DisplayMsgBox(u"New processor", u"Keep the old settings?", kBoxYesNo, &button);
  Log(u"boxes: message %r %d", status, button);
}

void ShowProgress() {
  void* box;
  BoxHotKey key{};
  IgnoreStatus(Post().DisplayProgressBox(ProgressBoxAction::Open, u"Memory test", u"Testing the first of two modules",
                                         u"S skips", 0, &box, nullptr),
               "the test judges what follows, not this status");
  while (!key.unicodeChar)
    IgnoreStatus(Post().DisplayProgressBox(ProgressBoxAction::Update, nullptr, nullptr, nullptr, 60, &box, &key),
                 "the test judges what follows, not this status");
  const EFI_STATUS status =
      Post().DisplayProgressBox(ProgressBoxAction::Close, nullptr, nullptr, nullptr, 0, &box, nullptr);
  Log(u"boxes: progress %r %c", status, key.unicodeChar);
}

void EFIAPI ShowMenu(EFI_EVENT, void*) {
  PostMenuItem items[] = {{kDisk}, {.string = kNetwork, .kind = PostMenuKind::Skipped}, {kSeparator}, {kStick}};
  uint16_t selection = 0;
  const EFI_STATUS status = Post().DisplayPostMenu(gStrings, kStartFrom, kLegend, items, std::size(items), &selection);
  Log(u"boxes: menu %r %d", status, selection);
}

}  // namespace

EFI_STATUS GuestMain() {
  PublishStrings();
  AskForLogin();
  AskQuestion();
  ShowProgress();
  // Menus are refused until POST waits for keys.
  Event wait;
  IgnoreStatus(wait.WatchProtocol(kBeforeKeyWaitSignal, ShowMenu), "the test judges what follows, not this status");
  wait.release();
  return EFI_SUCCESS;
}
