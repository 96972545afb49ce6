/*
 * Checks how drivers that report the health of their controllers are listed, and how a controller
 * is repaired, reconnected, configured or rebooted for. A fake driver answers the protocol calls
 * from a table of states that the tests edit, and records each repair. Setting the controller
 * count for a driver by its index comes first, because the later calls by controller index refer
 * to that driver; the repair of a boot device goes by device path instead.
 */
#include "engine/boot/driver_health.h"

#include <cstdio>
#include <map>

#include "forms/records/records.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "platform/efi/driver_health.h"
#include "platform/efi/driver_model.h"
#include "platform/partners/post_manager.h"
#include "platform/pool.h"
#include "tests/host/board/board_test.h"
#include "tests/host/support/forms_fixture.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/variables.h"

namespace {

constexpr EFI_GUID kCountGuid = "58279C2D-FB19-466E-B42E-CD437016DC25"_guid;

// A driver that reports the health of the controllers it was given, and repairs one that needs it.
struct FakeHealthDriver {
  EFI_DRIVER_HEALTH_PROTOCOL health{};
  EFI_COMPONENT_NAME2_PROTOCOL names{};
  std::map<EFI_HANDLE, uint32_t> states;  // by controller
  EFI_HANDLE named = nullptr;             // the one controller with a name
  std::vector<EFI_HANDLE> repaired;
  uint32_t overall = EfiDriverHealthStatusHealthy;
  std::vector<EFI_DRIVER_HEALTH_HII_MESSAGE> messages;  // handed out in pool memory, with the null entry after them
  EFI_HII_HANDLE form = nullptr;                        // the driver's configuration form

  // The callbacks capture nothing and find their state through this pointer. Each constructor
  // takes it over: with two drivers installed, the one built last answers the calls to both.
  static inline FakeHealthDriver* current = nullptr;

  FakeHealthDriver() {
    current = this;
    names.SupportedLanguages = "en-US;de-DE";
    host::Implement(health.GetHealthStatus, [](EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                                               EFI_DRIVER_HEALTH_STATUS* status,
                                               EFI_DRIVER_HEALTH_HII_MESSAGE** messages, EFI_HII_HANDLE* form) {
      if (messages) *messages = current->HandOutMessages();
      if (form) *form = current->form;
      // No controller means that the question is about the driver as a whole.
      if (!controller) {
        *status = static_cast<EFI_DRIVER_HEALTH_STATUS>(current->overall);
        return EFI_SUCCESS;
      }
      // Only handles in the table count as managed, and only without a child. Refusing the rest is
      // what lets the count come out as 2 for a table of two controllers.
      const auto found = current->states.find(controller);
      if (child || found == current->states.end()) return EFI_UNSUPPORTED;
      *status = static_cast<EFI_DRIVER_HEALTH_STATUS>(found->second);
      return EFI_SUCCESS;
    });
    host::Implement(health.Repair, [](EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE,
                                      EFI_DRIVER_HEALTH_PROTOCOL::ProgressNotify) {
      // A repair succeeds at once, and the next status call for the controller reports the new
      // state.
      current->repaired.push_back(controller);
      current->states[controller] = EfiDriverHealthStatusHealthy;
      return EFI_SUCCESS;
    });
    host::Implement(names.GetDriverName, [](EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8* language, const CHAR16** name) {
      if (std::string_view(language) != "en-US") return EFI_UNSUPPORTED;
      *name = u"Sample Health Driver";
      return EFI_SUCCESS;
    });
    host::Implement(names.GetControllerName, [](EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE,
                                                const CHAR8*, const CHAR16** name) {
      if (controller != current->named) return EFI_UNSUPPORTED;
      *name = u"Sample Controller";
      return EFI_SUCCESS;
    });
  }

  EFI_DRIVER_HEALTH_HII_MESSAGE* HandOutMessages() const {
    if (messages.empty()) return nullptr;
    // One entry more than the messages, left zero, ends the list: 20 messages take 21 entries.
    // With no messages the caller gets a null pointer instead of a list.
    auto* list = static_cast<EFI_DRIVER_HEALTH_HII_MESSAGE*>(
        PoolAllocateZero((messages.size() + 1) * sizeof(EFI_DRIVER_HEALTH_HII_MESSAGE)));
    std::copy(messages.begin(), messages.end(), list);
    return list;
  }
};

class DriverHealth : public MachineTest {
 protected:
  DriverHealth() {
    EXPECT_EQ(LoadDriver(), EFI_SUCCESS);
    driverHandle.Install(&driver.health);
    driverHandle.Install(&driver.names);
  }

  // A missing name turns into text, so that a comparison fails with a message instead of reading
  // through null.
  static std::u16string Text(const PoolPtr<CHAR16>& text) { return text ? std::u16string(text.get()) : u"(null)"; }
  static std::u16string Hex(const void* handle) {
    char digits[20];
    snprintf(digits, sizeof(digits), "%x",
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));  // %x prints 32 bits
    return std::u16string(digits, digits + strlen(digits));
  }
  // 99 stands for a variable that is not stored; no test expects that count.
  static uint64_t StoredCount() { return host::StoredValue<uint64_t>(u"DrvHealthCtrlCnt", kCountGuid).value_or(99); }

  // Declared before driverHandle, so it is destroyed after the handle that its protocols are
  // installed on.
  FakeHealthDriver driver;
  host::Device driverHandle{host::DevicePath().Vendor("3A1B2C4D-0000-4000-8000-000000000001"_guid)};
  host::Device first{host::DevicePath().Pci(3)};
  host::Device second{host::DevicePath().Pci(4)};
};

TEST_F(DriverHealth, NamesDriversAndControllersWithTheirStatus) {
  driver.states = {{first.Handle(), EfiDriverHealthStatusRepairRequired}, {second.Handle(), 9}};
  driver.named = first.Handle();
  driver.overall = EfiDriverHealthStatusRepairRequired;
  EXPECT_EQ(Text(GetDriverHealthDriverName(0)), u"Sample Health Driver     Repair Required");
  driver.overall = 7;  // no text for it: the name alone
  EXPECT_EQ(Text(GetDriverHealthDriverName(0)), u"Sample Health Driver");
  EXPECT_EQ(GetDriverHealthDriverName(1), nullptr);

  // Picks the driver whose controllers the next calls name: index 0 gives a name here, but null
  // once the count has been set for the driver that has no controllers.
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);
  EXPECT_EQ(StoredCount(), 2u);
  EXPECT_EQ(Text(GetDriverHealthControllerName(0)), u"Sample Controller     Repair Required");
  EXPECT_EQ(Text(GetDriverHealthControllerName(1)), u"Controller " + Hex(second.Handle()) + u" Child 0");
  EXPECT_EQ(GetDriverHealthControllerName(2), nullptr);

  // A driver with neither names nor path.
  FakeHealthDriver bare;
  // It becomes driver 1, after the one from the fixture. Its table of states is empty, hence the
  // count of 0 below.
  const EFI_HANDLE bareHandle = host::Install(&bare.health);
  EXPECT_EQ(Text(GetDriverHealthDriverName(1)), u"Driver At Handle " + Hex(bareHandle));
  ASSERT_EQ(SetDriverHealthControllerCount(1), EFI_SUCCESS);
  EXPECT_EQ(StoredCount(), 0u);
  EXPECT_EQ(GetDriverHealthControllerName(0), nullptr);
}

TEST_F(DriverHealth, ARepairMakesTheControllerHealthyAndAReconnectWaitsForOk) {
  driver.states = {{first.Handle(), EfiDriverHealthStatusRepairRequired},
                   {second.Handle(), EfiDriverHealthStatusReconnectRequired}};
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);
  const ControlRecord row{};
  // A repair runs without a question, so no key is scripted for it; the reconnect below goes ahead
  // only after Enter.
  ProcessDriverHealthController(row, 0);
  EXPECT_THAT(driver.repaired, testing::ElementsAre(first.Handle()));
  EXPECT_TRUE(Text(GetDriverHealthControllerName(0)).ends_with(u"     Healthy"));

  ProcessDriverHealthController(row, 7);  // past the end: nothing
  keyboard->Script({SCAN_ESC});
  // Esc turns the question down, so the controller must not have been disconnected. After Enter it
  // is both disconnected and connected again.
  ProcessDriverHealthController(row, 1);
  EXPECT_THAT(host::DisconnectedControllers(), testing::Not(testing::Contains(second.Handle())));
  keyboard->Script({u"\r"});
  ProcessDriverHealthController(row, 1);
  EXPECT_THAT(host::DisconnectedControllers(), testing::Contains(second.Handle()));
  EXPECT_THAT(host::ConnectedControllers(), testing::Contains(second.Handle()));
}

TEST_F(DriverHealth, ARebootRepairsWhatNeedsItAndOnlyAfterOk) {
  driver.states = {{first.Handle(), EfiDriverHealthStatusRepairRequired},
                   {second.Handle(), EfiDriverHealthStatusRebootRequired}};
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);
  // Row 1 is the controller that asks for the reboot. Accepting it also repairs the one in row 0,
  // which has to happen before the reset, since the reset ends the call.
  const auto choose = [] { ProcessDriverHealthController(ControlRecord{}, 1); };
  keyboard->Script({SCAN_ESC});
  EXPECT_EQ(host::RunUntilReset(choose), std::nullopt);
  EXPECT_TRUE(driver.repaired.empty());
  keyboard->Script({u"\r"});
  EXPECT_EQ(host::RunUntilReset(choose), EfiResetCold);
  EXPECT_THAT(driver.repaired, testing::ElementsAre(first.Handle()));
}

TEST_F(DriverHealth, AHealthyControllerShowsTheFirstFifteenOfItsMessagesOnePerLine) {
  host::StringTable lines;
  for (EFI_STRING_ID id = 1; id <= 20; ++id) lines[id] = u"Note " + std::u16string(1, u'A' + id - 1);
  lines.erase(2);  // a message without its text
  const EFI_HII_HANDLE strings = host::PackageList(EFI_GUID{}).Strings("en-US", lines).Register();
  // Message 2 has an id whose text was erased and message 3 an id that is not in the table, and
  // both still use up places among the fifteen. The first fifteen are A to O, so without B and C
  // thirteen lines are shown.
  for (EFI_STRING_ID id = 1; id <= 20; ++id) driver.messages.push_back({strings, id == 3 ? EFI_STRING_ID{0xFFFF} : id});
  driver.states = {{first.Handle(), EfiDriverHealthStatusHealthy}};
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);
  std::string shown;
  // The text is taken while the box is still open, before Enter is sent to close it.
  keyboard->Script({[&] { shown = console->Text(); }, u"\r"});
  ProcessDriverHealthController(ControlRecord{}, 0);
  EXPECT_THAT(shown, testing::HasSubstr("Driver Health"));
  for (char letter = 'A'; letter <= 'T'; ++letter) {
    const bool listed = letter == 'A' || (letter >= 'D' && letter <= 'O');
    EXPECT_EQ(shown.find(std::string("Note ") + letter + " ") != std::string::npos, listed) << letter;
  }
  // One a line, in their order.
  EXPECT_LT(shown.find("Note A"), shown.find("Note D"));
  // Looks for N only after the line break that follows M, which fails if the two share the last
  // line.
  EXPECT_NE(shown.find("Note N", shown.find('\n', shown.find("Note M"))), std::string::npos);
}

TEST_F(DriverHealth, ABootDeviceIsRepairedOnlyWhenItsDriverManagesIt) {
  host::Device device{host::DevicePath().Pci(5).Sata(0)};
  FakeHealthDriver own;
  device.Install(&own.health);
  own.states = {{device.Handle(), EfiDriverHealthStatusRepairRequired}};
  // The path goes one node further than the device's own, to a partition that gets no handle here,
  // so the repair has to find the device from the front part of the path.
  const host::DevicePath path = host::DevicePath().Pci(5).Sata(0).Partition(1);
  // Unmanaged, with the driver's protocol and the first controller's opened by each other: the walk still ends.
  void* interface = nullptr;
  // The fourth argument is the agent: the first controller opens the driver's handle here, and the
  // driver's handle opens the first controller in the next call. Following the agents thus leads
  // round in a ring.
  ASSERT_EQ(gBS->OpenProtocol(driverHandle.Handle(), &EFI_DRIVER_HEALTH_PROTOCOL::kGuid, &interface, first.Handle(),
                              second.Handle(), EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_SUCCESS);
  ASSERT_EQ(gBS->OpenProtocol(first.Handle(), &EFI_DEVICE_PATH_PROTOCOL::kGuid, &interface, driverHandle.Handle(),
                              second.Handle(), EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_SUCCESS);
  EXPECT_EQ(RepairBootDeviceHealth(path.get()), EFI_UNSUPPORTED);
  EXPECT_TRUE(own.repaired.empty());

  // This open is all that differs between the two repair calls. The device's handle, which carries
  // the health protocol of its own driver, is now the agent of an open by driver, and with that
  // the same path leads to a repair.
  ASSERT_EQ(gBS->OpenProtocol(driverHandle.Handle(), &EFI_COMPONENT_NAME2_PROTOCOL::kGuid, &interface, device.Handle(),
                              device.Handle(), EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_SUCCESS);
  EXPECT_EQ(RepairBootDeviceHealth(path.get()), EFI_SUCCESS);
  EXPECT_THAT(own.repaired, testing::ElementsAre(device.Handle()));
}

using DriverHealthForms = FormsTest;

TEST_F(DriverHealthForms, AControllerThatNeedsConfigurationLeadsToTheDriversFormBelowTheRow) {
  PostManagerProtocol post{};
  host::Implement(post.DisplayMsgBox, [](auto...) { return EFI_SUCCESS; });
  host::Install(&post);
  Parse(Ifr().Formset().Form(1));
  FakeHealthDriver driver;
  driver.form = Parse(Ifr().Formset().Form(7));
  host::Device driverHandle{host::DevicePath().Vendor("3A1B2C4D-0000-4000-8000-000000000003"_guid)};
  driverHandle.Install(&driver.health);
  host::Device controller{host::DevicePath().Pci(3)};
  driver.states = {{controller.Handle(), EfiDriverHealthStatusConfigurationRequired}};
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);

  ControlRecord row{};
  row.pageId = Page(1).pageId;
  PageRecord& form = Page(7);
  // Checked before the call, because the cleared flag at the end proves something only if it was
  // set here.
  ASSERT_TRUE(form.flags & 0x01) << "a top page of its own";
  ProcessDriverHealthController(row, 0);
  // The link is made in both directions: the row leads to the form, and the form's parent is the
  // page of the row, so it no longer counts as a top page.
  EXPECT_EQ(row.targetPageId, form.pageId);
  EXPECT_EQ(form.parentPageId, row.pageId);
  EXPECT_FALSE(form.flags & 0x01);
}

// The board's forms count the controller rows from the cached copy of the count.
using DriverHealthRows = BoardTest;

TEST_F(DriverHealthRows, TheCachedCountIsTheChosenDriversOwn) {
  EnterSetup();
  FakeHealthDriver driver;
  host::Device driverHandle{host::DevicePath().Vendor("3A1B2C4D-0000-4000-8000-000000000002"_guid)};
  driverHandle.Install(&driver.health);
  host::Device first{host::DevicePath().Pci(3)}, second{host::DevicePath().Pci(4)};
  const auto variables = Variables();
  // The position found in the variable list also serves as the index into the cache.
  const auto count = std::find_if(variables.begin(), variables.end(),
                                  [](const VariableRecord& v) { return StrEqual(v.name, u"DrvHealthCtrlCnt"); });
  ASSERT_NE(count, variables.end());
  const auto cached = [&] { return ReadAt<uint64_t>(VariableCache->Bytes(count - variables.begin()), 0); };

  driver.states = {{first.Handle(), EfiDriverHealthStatusHealthy}, {second.Handle(), EfiDriverHealthStatusFailed}};
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);
  EXPECT_EQ(cached(), 2u);
  // The count has to go down as well as up, so each call must count afresh. Healthy and failed
  // controllers both count.
  driver.states = {{second.Handle(), EfiDriverHealthStatusFailed}};
  ASSERT_EQ(SetDriverHealthControllerCount(0), EFI_SUCCESS);
  EXPECT_EQ(cached(), 1u);
}

}  // namespace
