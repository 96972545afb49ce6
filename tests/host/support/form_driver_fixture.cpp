/*
 * Joins a fake driver's forms and store to the forms engine, and lets a test read and change the
 * engine's cached variables directly. DriverForm fills the store and Open publishes, parses and
 * loads; the cache helpers depend on both having run.
 */
#include "tests/host/support/form_driver_fixture.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/variables/variable_cache.h"

Ifr FormDriverTest::DriverForm(host::Bytes store) {
  driver.store = std::move(store);
  // The size comes from the store just moved in, so the opcode and the driver's data agree.
  return Ifr().Formset().Varstore(1, kDriverStoreGuid, "Nv", driver.store.size()).Form(1);
}

void FormDriverTest::Open(const Ifr& forms, host::StringTable strings) {
  driver.Publish(forms, std::move(strings));
  ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  // Forgets the requests noted so far, so that a test sees only those it causes itself.
  driver.requests.clear();
}

host::Bytes FormDriverTest::CachedStore(EFI_QUESTION_ID id) {
  const ByteView bytes = VariableCache->Bytes(Question(id).variableIndex);
  return {bytes.begin(), bytes.end()};
}

void FormDriverTest::SetCached(EFI_QUESTION_ID id, uint64_t value) {
  const ControlRecord& control = Question(id);
  // Capped at eight bytes, so that a wider question does not read past `value`. A one-byte
  // question takes the lowest byte: 0x1234 stores 0x34.
  const UINTN width = std::min<UINTN>(GetQuestionWidth(control.opcode), sizeof(value));
  ASSERT_EQ(SetVariableValue(control.variableIndex, GetQuestionOffset(control), width, &value), EFI_SUCCESS);
}

void FormDriverTest::RecordBoxes() {
  host::Implement(postManager_.DisplayMsgBox, [this](const CHAR16* title, const CHAR16* message, uint8_t, uint8_t*) {
    boxes.emplace_back(title ? title : u"", message ? message : u"");
    return EFI_SUCCESS;
  });
  host::Install(&postManager_);
}
