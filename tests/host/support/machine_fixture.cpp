#include "tests/host/support/machine_fixture.h"

#include <fstream>
#include <list>

#include "engine/hooks.h"
#include "engine/startup.h"
#include "platform/events.h"
#include "platform/protocol.h"
#include "tests/host/uefi/images.h"
#include "virtual-board/console/console.h"
#include "virtual-board/stand_ins.h"

namespace {

EFI_GUID ParseGuid(const std::string& text) {
  EFI_GUID guid{};
  uint8_t* tail = guid.Data4;
  const int fields =
      sscanf(text.c_str(), "%8x-%4hx-%4hx-%2hhx%2hhx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx", &guid.Data1, &guid.Data2,
             &guid.Data3, tail, tail + 1, tail + 2, tail + 3, tail + 4, tail + 5, tail + 6, tail + 7);
  if (fields != 11) host::Fail("not a GUID: " + text);
  return guid;
}

template <class Change>
void ChangeSettings(Change change) {
  auto settings = host::StoredValue<EngineSettings>(kEngineSettingsName, kEngineSettingsGuid).value();
  change(settings);
  host::StoreValue(kEngineSettingsName, kEngineSettingsGuid, settings, kStoredBootVariable);
}

void EncodeInto(void* field, std::u16string password) {
  const bool none = password.empty();
  password.resize(kMaxPasswordLength);
  if (!none) HookEncodePassword(password.data(), kMaxPasswordLength * sizeof(CHAR16));
  memcpy(field, password.data(), kMaxPasswordLength * sizeof(CHAR16));
}

}  // namespace

MachineTest::MachineTest(Consoles consoles) {
  FillVolume();
  EXPECT_EQ(vboard::CreateFactoryVariables(), EFI_SUCCESS);
  if (consoles == Consoles::Absent) return;
  display.emplace(std::vector<host::Display::Resolution>{{1024, 768}, {800, 600}, {1920, 1080}});
  console.emplace(host::TextConsole::kMode100x31);
  keyboard.emplace();
  EXPECT_EQ(vboard::InstallConsoleControl(), EFI_SUCCESS);
}

// The list has a line for each section: file GUID, kind, path. The first belongs to the driver's own file.
void MachineTest::FillVolume() {
  std::ifstream list(FLASH_DATA_LIST);
  std::optional<EFI_GUID> driver;
  for (std::string name, kind, path; list >> name >> kind >> std::ws && std::getline(list, path);) {
    const EFI_GUID file = ParseGuid(name);
    if (!driver) driver = file;
    if (kind == "raw") {
      volume.AddSection(file, EFI_SECTION_RAW, host::ReadHostFile(path));
    } else {
      volume.AddSubtypeSection(file, ParseGuid(kind), host::ReadHostFile(path));
    }
  }
  volume.HoldProgram(driver.value());
}

EFI_STATUS MachineTest::LoadDriver() { return SetupEngineEntryPoint(gImageHandle, gST); }

PostManagerProtocol& MachineTest::Post() {
  auto* protocol = LocateProtocol<PostManagerProtocol>();
  if (!protocol) host::Fail("the driver is not loaded");
  return *protocol;
}

std::optional<EFI_STATUS> MachineTest::RunPost(host::Duration limit) {
  const auto running = std::make_shared<bool>(true);
  host::After(limit, [running] {
    if (*running) host::Stop();
  });
  std::optional<EFI_STATUS> result;
  host::RunUntilStopped([&] {
    if (!LocateProtocol<PostManagerProtocol>()) {
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
    }
    result = Post().PostManagerHandshake();
  });
  *running = false;
  return result;
}

void MachineTest::AddBootOption(uint16_t number, const std::string& name, std::optional<EFI_STATUS> result,
                                uint32_t attributes) {
  const std::u16string description(name.begin(), name.end());
  const host::DevicePath path = host::DevicePath().Pci(9).File(u"\\" + description + u".efi");
  host::AddImage(path, [this, name, result](EFI_HANDLE) {
    events.push_back(name);
    if (!result) host::Stop();
    return *result;
  });
  StoreBootOption(number, {description, path, attributes});
  OptionOrder order = StoredOrder();
  order.push_back(number);
  StoreOrder(order);
}

void MachineTest::OnSignal(const EFI_GUID& signal, std::function<void()> action) {
  static std::list<std::function<void()>> actions;
  const EFI_EVENT_NOTIFY run = [](EFI_EVENT, void* context)
                                   EFIAPI { (*static_cast<std::function<void()>*>(context))(); };
  Event watch;
  ASSERT_EQ(watch.WatchProtocol(signal, run, &actions.emplace_back(std::move(action))), EFI_SUCCESS);
  watch.release();
}

void MachineTest::RecordSignal(const EFI_GUID& signal, const std::string& name) {
  OnSignal(signal, [this, name] { events.push_back(name); });
}

void MachineTest::SetTimeout(uint16_t seconds) { host::StoreValue(u"Timeout", kGlobalVariableGuid, seconds); }

void MachineTest::SetQuietBoot(QuietBootMode mode) {
  ChangeSettings([&](EngineSettings& settings) { settings.quietBoot = mode; });
}

void MachineTest::SetPasswords(std::u16string user, std::u16string administrator) {
  ChangeSettings([&](EngineSettings& settings) {
    EncodeInto(settings.userPassword, user);
    EncodeInto(settings.adminPassword, administrator);
  });
}

host::Display::Rectangle MachineTest::LitArea() const {
  const auto [width, height] = display->Size();
  UINTN left = width, top = height, right = 0, bottom = 0;
  const uint32_t* pixel = display->Pixels().data();
  for (UINTN y = 0; y < height; ++y) {
    for (UINTN x = 0; x < width; ++x) {
      if ((*pixel++ & 0xFFFFFF) == 0) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = y + 1;
    }
  }
  return right == 0 ? host::Display::Rectangle{} : host::Display::Rectangle{left, top, right - left, bottom - top};
}
