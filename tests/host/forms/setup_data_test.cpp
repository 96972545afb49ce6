/*
 * Checks how the prepared setup data is found, checked and turned into tables. Content is
 * serialized to bytes, which are either placed in a simulated firmware volume and located there or
 * handed over directly; IndexSetupData() then validates them and fills the page, variable and
 * special variable tables. Locating or setting the data has to come before indexing, since that is
 * where the bytes are judged.
 */
#include "forms/records/setup_data.h"

#include "forms/config/varstore_access.h"
#include "forms/records/table_store.h"
#include "forms/variables/variable_index.h"
#include "tests/host/support/board_forms.h"
#include "tests/host/support/forms_fixture.h"
#include "tests/host/uefi/firmware_volume.h"

namespace {

using setup_data::Content;

class SetupData : public FirmwareTest {
 protected:
  // Page 0 comes with the board content. Page 1 links to page 2, and page 2 names page 1 as its
  // parent, which gives the damage tests valid references to break.
  static Content Sample() {
    Content content = setup_data::BoardContent();
    content.pages.push_back({{.formsetIndex = 1, .formId = 7}, {{.head = {.targetPageId = 2}}}});
    content.pages.push_back({{.formsetIndex = 1, .formId = 8, .parentPageId = 1}, {}});
    return content;
  }

  // Even damaged bytes are accepted by SetSetupData(), so the status returned is that of the
  // indexing alone.
  static EFI_STATUS Index(const host::Bytes& bytes) {
    EXPECT_EQ(SetSetupData(bytes), EFI_SUCCESS);
    return IndexSetupData();
  }
};

TEST_F(SetupData, IsFoundAmongOtherSections) {
  constexpr EFI_GUID kFile = "0F11E000-1111-4222-8333-444444444444"_guid;
  host::FirmwareVolume volume;
  // Two sections that must be passed over: one with another subtype GUID, and one of two bytes,
  // too short to hold the GUID that such a section starts with.
  volume.AddSubtypeSection(kFile, kBoardFormsetGuid, {1, 2, 3});
  volume.AddSection(kFile, EFI_SECTION_FREEFORM_SUBTYPE_GUID, {0x72, 0x2B});
  volume.HoldProgram(kFile);
  EXPECT_EQ(LocateSetupData(gImageHandle), EFI_NOT_FOUND);

  volume.AddSubtypeSection(kFile, kSetupDataGuid, Serialize(Sample()));
  ASSERT_EQ(LocateSetupData(gImageHandle), EFI_SUCCESS);
  ASSERT_EQ(IndexSetupData(), EFI_SUCCESS);

  PageRecord* page = nullptr;
  ControlRecord* control = nullptr;
  ASSERT_EQ(GetPageRecord(2, page), EFI_SUCCESS);
  EXPECT_EQ(page->formId, 8);
  EXPECT_EQ(FormsetOf(*page).guid, kBoardFormsetGuid);
  // The pages are 0, 1 and 2, so 3 is the first number out of range.
  EXPECT_EQ(GetPageRecord(3, page), EFI_INVALID_PARAMETER);
  // The data does describe a control for page 1, but no forms have been parsed here that it could
  // be linked to.
  EXPECT_EQ(GetPageControl(1, 0, control), EFI_NOT_FOUND);
}

TEST_F(SetupData, ThatIsCutShortAnywhereIsRefused) {
  Content content = Sample();
  // Keeps the data small, since the loop tries all its lengths, while both tables still have
  // entries to be cut.
  content.variables.resize(2);
  content.specialVariables.resize(1);
  const host::Bytes bytes = Serialize(content);
  for (size_t size = 0; size < bytes.size(); ++size) {
    ASSERT_EQ(Index({bytes.begin(), bytes.begin() + size}), EFI_VOLUME_CORRUPTED) << size;
    // A refusal must not leave tables that are filled in part.
    ASSERT_TRUE(Pages().empty() && Variables().empty() && SpecialVariables().empty());
  }
  EXPECT_EQ(Index(bytes), EFI_SUCCESS);
}

TEST_F(SetupData, ThatPointsNowhereIsRefused) {
  // Each entry breaks one rule of the valid sample. With three pages, 3 is out of range as a
  // parent or target. Parent 2 on page 1 closes a loop, because page 2 already has parent 1. A
  // variable index equal to the table's size is one past its end, and a name that fills its whole
  // capacity has no terminator.
  const std::function<void(Content&)> damages[] = {
      [](Content& data) { data.pages.clear(); },
      [](Content& data) { data.pages[1].record.formsetIndex = 2; },
      [](Content& data) { data.pages[1].record.parentPageId = 3; },
      [](Content& data) { data.pages[1].record.parentPageId = 2; },
      [](Content& data) { data.pages[1].controls[0].head.targetPageId = 3; },
      [](Content& data) { data.pages[1].controls[0].head.variableIndex = data.variables.size(); },
      [](Content& data) { data.pages[1].controls[0].head.valueWidth = 0x8000; },
      [](Content& data) { std::fill_n(data.variables[3].name, kVariableNameCapacity, u'x'); },
      [](Content& data) { std::fill_n(data.specialVariables[0].name, kVariableNameCapacity, u'x'); },
  };
  for (const auto& damage : damages) {
    Content content = Sample();
    damage(content);
    EXPECT_EQ(Index(Serialize(content)), EFI_VOLUME_CORRUPTED) << &damage - damages;
  }
}

TEST_F(SetupData, OfTheBuildKeepsOtherDriversOffTheFixedIndices) {
  ASSERT_EQ(Index(BoardSetupData()), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Variables()[VARIDX_DRIVER_ORDER].name), u"DriverOrder");
  // Indices behind the fixed records belong to stores that other drivers declare, and these must
  // not be taken for variables to be handled through the variable services.
  for (uint32_t index = Variables().size(); index < 300; ++index) EXPECT_FALSE(UsesVariableServices(index, {}));

  // Starts with Setup's GUID, so the special variables must differ from it as well as from one
  // another.
  std::vector<EFI_GUID> guids = {Variables()[VARIDX_SETUP].guid};
  for (const SpecialVariableRecord& special : SpecialVariables()) {
    EXPECT_THAT(guids, testing::Not(testing::Contains(special.guid)));
    guids.push_back(special.guid);
  }
}

TEST_F(SetupData, VariableListIsAnOffsetListHoweverItGrows) {
  VariableTable table;
  // The size serves as a mark: record i holds i, so a wrong offset is noticed.
  for (uint16_t size = 0; size < 300; ++size) ASSERT_TRUE(table.Append({.size = size}));
  // Taken after the last append, because growth may move the list. The first word is the count,
  // and word 1 + i is the distance in bytes from the start of the list to record i.
  const auto* words = reinterpret_cast<const uint32_t*>(table.List());
  ASSERT_EQ(words[0], 300u);
  for (uint32_t i = 0; i < 300; ++i) {
    EXPECT_EQ(reinterpret_cast<const VariableRecord*>(reinterpret_cast<const uint8_t*>(words) + words[1 + i])->size, i);
  }
}

}  // namespace
