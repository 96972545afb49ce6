#include "tests/host/support/boot_options_fixture.h"

#include "forms/variables/default_sets.h"

void BootOptionsTest::Enumerate() {
  ASSERT_EQ(EnumerateBootOptions(), EFI_SUCCESS);
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
}

void BootOptionsTest::EnterSetup() {
  RecordBoxes();
  Enumerate();
  Ifr forms;
  forms.Formset();
  constexpr VariableIndex kOrders[] = {VARIDX_BOOT_ORDER, VARIDX_LEGACY_DEV_ORDER, VARIDX_DRIVER_ORDER};
  forms.Form(1);
  for (const uint16_t index : kOrders) forms.OneOf({.id = index, .store = 0, .help = 4}, 2).Option(4, 0, 2).End();
  Open(forms, {{4, u"Row"}});
  for (const uint16_t index : kOrders) Question(index).variableIndex = index;
  ASSERT_EQ(LoadDefaultSets(), EFI_SUCCESS);
  ASSERT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);
}

std::vector<uint16_t> BootOptionsTest::Cached(VariableIndex index) { return NumbersIn(VariableCache->Bytes(index)); }

void BootOptionsTest::Choose(uint32_t row, uint16_t value, VariableIndex index) {
  ASSERT_EQ(SetVariableValue(index, row * sizeof(value), sizeof(value), &value), EFI_SUCCESS);
}

std::vector<std::u16string> BootOptionsTest::EntryNames(EntryOrder order, DisabledTest test) {
  std::vector<std::u16string> names;
  for (uint16_t entry = 0; entry < GetBootEntryCount(); ++entry) {
    const CHAR16* text = GetBootEntryName(entry, order);
    const std::u16string name = text ? text : u"-";
    names.push_back(IsBootEntryDisabled(entry, order, test) ? u"[" + name + u"]" : name);
  }
  return names;
}

std::vector<BootOptionsTest::Choice> BootOptionsTest::Choices(const ControlRecord& control) {
  std::vector<Choice> choices;
  for (const IfrOpcode* opcode : OpcodesInScope(control.opcode)) {
    const auto option = ReadOpcode<EFI_IFR_ONE_OF_OPTION>(opcode);
    const std::u16string mark = option.Flags & EFI_IFR_OPTION_DEFAULT ? u"*" : u"";
    choices.emplace_back(mark + Text(control.handle, option.Option),
                         ReadNumber(opcode, sizeof(option), 1 << option.Type));
  }
  return choices;
}
