#include "engine/boot/option_kinds.h"
#include "engine/post/boot_flow.h"
#include "tests/host/support/boot_options_fixture.h"
#include "tests/host/uefi/drive.h"

namespace {

using host::Bytes;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kInactive = 0, kHidden = LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN;
const host::DevicePath kPath = host::DevicePath().Pci(9);

class Enumeration : public BootOptionsTest {};

TEST_F(Enumeration, PutsActiveOptionsFirstThenInactiveThenHidden) {
  StoreBootOption(1, {u"One"});
  StoreBootOption(2, {u"Two"});
  StoreBootOption(3, {u"Three", kPath, kInactive});
  StoreBootOption(4, {u"Four", kPath, kHidden});
  StoreBootOption(5, {u"Five"});
  StoreOrder({4, 3, 5, 77, 1, 5});
  StoreDriverOption(1, {u"Off", kPath, kInactive});
  StoreDriverOption(2, {u"On"});
  Enumerate();

  EXPECT_THAT(StoredOrder(), ElementsAre(5, 1, 2, 3, 4));
  EXPECT_THAT(Cached(), ElementsAre(5, 1, 2, kOff, 4));
  EXPECT_THAT(StoredOrder(u"DriverOrder"), ElementsAre(2, 1));
  EXPECT_THAT(Cached(VARIDX_DRIVER_ORDER), ElementsAre(2, kOff));
  EXPECT_THAT(Cached(VARIDX_BOOT_OPTION_COUNT), ElementsAre(5));
  EXPECT_THAT(Cached(VARIDX_BOOT_ENTRY_COUNT), ElementsAre(5));
  EXPECT_THAT(Cached(VARIDX_DRIVER_OPTION_COUNT), ElementsAre(2));

  EXPECT_THAT(EntryNames(EntryOrder::Unordered), ElementsAre(u"One", u"Two", u"[Three]", u"-", u"Five"));
  EXPECT_THAT(EntryNames(EntryOrder::Ordered), ElementsAre(u"Five", u"One", u"Two", u"[Three]", u"-"));
  EXPECT_EQ(FindDefaultBootEntry(), 4);
  EXPECT_EQ(GetBootEntryName(5, EntryOrder::Ordered), nullptr);
  EXPECT_FALSE(IsBootEntryDisabled(5, EntryOrder::Ordered, DisabledTest::ByAttribute));
}

TEST_F(Enumeration, WithoutOptionsTheOrderGoes) {
  StoreOrder({1});
  Enumerate();
  EXPECT_EQ(host::StoredVariable(u"BootOrder"), std::nullopt);
  EXPECT_THAT(Cached(VARIDX_BOOT_ENTRY_COUNT), ElementsAre(0));
  EXPECT_EQ(FindDefaultBootEntry(), std::nullopt);
}

TEST_F(Enumeration, ListsEachNumberOnceHoweverItIsSpelt) {
  const Bytes option = TestLoadOption{u"Name", kPath, LOAD_OPTION_ACTIVE, {1, 2, 3}}.Bytes();
  for (const auto* name :
       {u"BOOT00a1", u"Boot00A1", u"BootFFFF", u"BootFFFE", u"BootNext", u"Boot00001", u"Boot000G"}) {
    host::StoreVariable(name, kGlobalVariableGuid, option);
  }
  host::StoreVariable(std::u16string(100, u'x'), kGlobalVariableGuid, option);
  for (const auto* name : {u"BootFFFF", u"Boot0007"}) host::StoreVariable(name, kTestStoreGuid, option);
  Enumerate();

  EXPECT_THAT(StoredOrder(), ElementsAre(0xA1, 0xFFFF, 0xFFFE));
  EXPECT_EQ(BootDisabledNumber, 0xFFFD);
  EXPECT_THAT(FindBootOption(0xA1)->optionalData, ElementsAre(1, 2, 3));
}

TEST_F(Enumeration, SkipsUnsoundOptions) {
  constexpr size_t kPathLength = 4, kFirstNodeLength = 6 + sizeof(u"A") + 2;
  const Bytes sound = TestLoadOption{u"A"}.Bytes();
  const auto with = [&](size_t position, uint8_t value) {
    Bytes bytes = sound;
    bytes[position] = value;
    return bytes;
  };
  const Bytes unsound[] = {
      {1, 0, 0},
      {1, 0, 0, 0, 0, 0, 'A', 0},
      with(kPathLength, sound[kPathLength] + 1),
      with(kPathLength, sound[kPathLength] - 1),
      with(kPathLength, 0),
      with(kFirstNodeLength, 0),
      with(kFirstNodeLength, 3),
      with(kFirstNodeLength, 200),
  };
  for (const Bytes& bytes : unsound) {
    host::StoreVariable(u"Boot0001", kGlobalVariableGuid, bytes);
    Enumerate();
    EXPECT_EQ(BootOptionCount(), 0u) << "case " << &bytes - unsound;
  }
}

TEST_F(Enumeration, ADisksOptionShowsTheSizeOfTheWholeDisk) {
  const host::DevicePath sata = host::DevicePath().Pci(0x1F, 2).Sata(0);
  host::Disk disk(sata, 3'000'000ull * 2048), partition(sata.Partition(1), 2048);
  host::Disk empty(host::DevicePath().Pci(2).Usb(1));
  empty.media.MediaPresent = false;
  StoreBootOption(1, {u"Disk  ", partition.Path().File(u"\\a.efi")});
  StoreBootOption(2, {u"Reader ", empty.Path()});
  StoreBootOption(3, {u"Short", host::DevicePath().Partition(1)});
  Enumerate();
  EXPECT_THAT(EntryNames(EntryOrder::Ordered), ElementsAre(u"Disk (3000000MB) ", u"Reader ", u"Short"));
}

TEST_F(Enumeration, AFastBootReadsOnlyTheFirstOptionAndWritesNothing) {
  StoreBootOption(1, {u"One"});
  StoreBootOption(0xB, {u"Two"});
  StoreOrder({0xB, 77});
  ASSERT_EQ(WriteBootFlowVariable(BootFlow::FastBoot), EFI_SUCCESS);
  host::VariableWrites().clear();
  Enumerate();
  EXPECT_THAT(EntryNames(EntryOrder::Unordered), ElementsAre(u"Two"));
  EXPECT_THAT(host::VariableWrites(), IsEmpty());
}

TEST_F(Enumeration, ALackOfMemoryNeverCostsTheUserTheirOrder) {
  for (const uint16_t number : {1, 2, 3}) StoreBootOption(number, {u"Option"});
  StoreOrder({3, 1, 2});
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  ForEachFailedAllocation([] {
    EnumerateBootOptions();
    EXPECT_THAT(StoredOrder(), ElementsAre(3, 1, 2));
  });
}

}  // namespace
