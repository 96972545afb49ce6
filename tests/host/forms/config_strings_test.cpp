#include "forms/config/config_strings.h"

#include <numeric>

#include "forms/config/browser_data.h"
#include "forms/config/varstore_access.h"
#include "forms/questions/driver_call.h"
#include "tests/host/support/form_driver_fixture.h"

namespace {

using host::Bytes;
using testing::ElementsAre;

const std::u16string kHeader =
    u"GUID=0d0c0b0a121114438516171819202122&NAME=004e0076&PATH=02010c00d041030a000000000101060000017fff0400";

class VarstoreAccess : public FormDriverTest {
 protected:
  VarstoreAccess() { record.handle = driver.Publish(Ifr().Formset()); }

  // Empty after a failure, which `status` then holds.
  Bytes Extract(UINTN offset, UINTN width) {
    Bytes data(width);
    status = ExtractVarstoreData(record, offset, data);
    return EFI_ERROR(status) ? Bytes{} : data;
  }

  VariableRecord record{.guid = kDriverStoreGuid, .name = u"Nv"};
  EFI_STATUS status = EFI_SUCCESS;
};

TEST_F(VarstoreAccess, SpellsRequestsAndWritesAsDriversExpectThem) {
  driver.store.resize(0x20);
  std::iota(driver.store.begin(), driver.store.end(), 0xA0);
  EXPECT_EQ(Extract(0x1A, 3), (Bytes{0xBA, 0xBB, 0xBC}));
  EXPECT_THAT(driver.requests, ElementsAre(kHeader + u"&OFFSET=1a&WIDTH=3"));

  EXPECT_EQ(RouteVarstoreData(record, Bytes{0x01, 0xFE}), EFI_SUCCESS);
  EXPECT_THAT(driver.routed, ElementsAre(kHeader + u"&OFFSET=0&WIDTH=2&VALUE=FE01"));
  EXPECT_FALSE(InDriverCall);
  EXPECT_EQ(CurrentCallbackContext().handle, nullptr);
}

TEST_F(VarstoreAccess, CarriesTheLargestStore) {
  Bytes data(UINT16_MAX);
  for (size_t index = 0; index < data.size(); ++index) data[index] = index % 251;
  driver.store.resize(data.size());
  ASSERT_EQ(RouteVarstoreData(record, data), EFI_SUCCESS);
  EXPECT_TRUE(driver.store == data);
  EXPECT_TRUE(Extract(0, data.size()) == data);
}

TEST_F(VarstoreAccess, AlwaysGivesTheFullWidthOrNothing) {
  const std::pair<const CHAR16*, Bytes> cases[] = {
      {u"&OFFSET=0&WIDTH=4&VALUE=123", {0x23, 0x01, 0, 0}},
      {u"&OFFSET=0&WIDTH=4&VALUE=", {0, 0, 0, 0}},
      {u"&OFFSET=0&WIDTH=4&VALUE=060504030201&ALTCFG=0000&VALUE=ff", {1, 2, 3, 4}},
      {u"&OFFSET=0&VALUE=01&WIDTH=4", {}},
      {u"&WIDTH=4&VALUE=01", {}},
  };
  for (const auto& [answer, expected] : cases) {
    driver.answer = answer;
    EXPECT_EQ(Extract(0, 4), expected) << host::ToUtf8(answer);
    EXPECT_EQ(status, expected.empty() ? EFI_NOT_FOUND : EFI_SUCCESS);
  }
}

TEST_F(VarstoreAccess, NamedValuesAreNumbersOrText) {
  record.flags = kVariableNameValue;
  driver.answer = u"&OtherNv=99&Nv2=98&Nv=1234&";
  EXPECT_EQ(Extract(0, 2), (Bytes{0x34, 0x12}));
  driver.answer = u"&Nv=00480069";
  EXPECT_EQ(Extract(0, 10), (Bytes{'H', 0, 'i', 0, 0, 0, 0, 0, 0, 0}));
  driver.answer = u"&Other=1";
  EXPECT_EQ(Extract(0, 2), Bytes{});
  EXPECT_EQ(driver.requests.front(), kHeader + u"&Nv");

  EXPECT_EQ(RouteVarstoreData(record, Bytes{0x34, 0x12}), EFI_SUCCESS);
  EXPECT_EQ(RouteVarstoreData(record, Bytes{'H', 0, 'i', 0, 0, 0, 0, 0, 0, 0}), EFI_SUCCESS);
  EXPECT_THAT(driver.routed, ElementsAre(kHeader + u"&Nv=1234&", kHeader + u"&Nv=00480069&"));
}

TEST_F(VarstoreAccess, ReportsAFailedWriteButNeverWritesTheUndiStore) {
  driver.routeStatus = EFI_DEVICE_ERROR;
  EXPECT_EQ(RouteVarstoreData(record, Bytes{1}), EFI_DEVICE_ERROR);
  record = {.guid = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid, .name = u"UndiNVData", .handle = driver.Handle()};
  EXPECT_EQ(RouteVarstoreData(record, Bytes{1}), EFI_SUCCESS);
  EXPECT_EQ(driver.routed.size(), 1);
}

TEST_F(VarstoreAccess, NeverSendsOrGivesAPartialValueWhenMemoryRunsOut) {
  driver.store = {1, 2};
  ForEachFailedAllocation([this] {
    const Bytes read = Extract(0, 2);
    EXPECT_EQ(read, EFI_ERROR(status) ? Bytes{} : driver.store);
    const bool written = !EFI_ERROR(RouteVarstoreData(record, Bytes{3, 4}));
    EXPECT_EQ(driver.store, written ? (Bytes{3, 4}) : (Bytes{1, 2}));
  });
}

TEST_F(VarstoreAccess, SetBrowserDataSendsTheBlocksThatTheBrowserHolds) {
  EXPECT_EQ(SetBrowserData(Bytes{1}, &kDriverStoreGuid, u"Nv"), EFI_NOT_FOUND);

  std::u16string received;
  EFI_FORM_BROWSER2_PROTOCOL browser{};
  host::Implement(browser.BrowserCallback, [&](auto*, UINTN* size, CHAR16* results, BOOLEAN retrieve, auto*, auto*) {
    const std::u16string held = u"OFFSET=0&WIDTH=1&VALUE=00&OFFSET=2&WIDTH=2&VALUE=0000";
    if (retrieve) return host::CopyOut(host::ToBytes(held), size, results);
    received = results;
    return EFI_SUCCESS;
  });
  host::Install(&browser);
  EXPECT_EQ(SetBrowserData(Bytes{1, 2, 3, 4}, &kDriverStoreGuid, u"Nv"), EFI_SUCCESS);
  EXPECT_THAT(host::ToUtf8(received), testing::EndsWith("&OFFSET=0&WIDTH=1&VALUE=01&OFFSET=2&WIDTH=2&VALUE=0403"));
}

TEST(StorageRoute, FollowsTheFixedIndicesAndTheEfiFlag) {
  for (const uint32_t index : {1, 15, 22, 25, 47, 54}) EXPECT_TRUE(UsesVariableServices(index, {})) << index;
  for (const uint32_t index : {0, 16, 21, 26, 46, 55}) {
    EXPECT_FALSE(UsesVariableServices(index, {})) << index;
    EXPECT_TRUE(UsesVariableServices(index, {.flags = kVariableEfiStore})) << index;
  }
}

TEST(CallbackContextStack, StaysBalancedBeyondItsCapacity) {
  int driver = 0;
  for (uint32_t depth = 1; depth <= 30; ++depth) PushCallbackContext(&driver, depth);
  for (int pop = 0; pop < 28; ++pop) PushCallbackContext(nullptr, 0);
  EXPECT_EQ(CurrentCallbackContext().variableIndex, 2);
  for (int pop = 0; pop < 5; ++pop) PushCallbackContext(nullptr, 0);
  EXPECT_EQ(CurrentCallbackContext().handle, nullptr);
}

}  // namespace
