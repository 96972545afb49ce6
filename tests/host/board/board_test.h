// The fixture for tests of the board's handlers: the board's forms and variables, and the variable cache loaded as at
// a setup entry.
#pragma once

#include "board/hooks/board_hooks.h"
#include "board/info/vendor_variables.h"
#include "forms/records/setup_data.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "tests/host/support/board_forms.h"
#include "tests/host/support/forms_fixture.h"
#include "virtual-board/stand_ins.h"

class BoardTest : public FormsTest {
 protected:
  static void EnterSetup() {
    ASSERT_EQ(vboard::CreateFactoryVariables(), EFI_SUCCESS);
    InstallBoardForms();
    ASSERT_FALSE(EFI_ERROR(SetSetupData(BoardSetupData())) || EFI_ERROR(IndexSetupData()));
    ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
    ASSERT_EQ(LoadDefaultSets(), EFI_SUCCESS);
    ASSERT_EQ(LoadVariableCache(&*StdDefaultsCache), EFI_SUCCESS);
  }

  // The stored "Setup", which a save writes.
  static host::Bytes StoredSetup() { return host::StoredVariable(u"Setup", kSetupVariableGuid).value(); }
  static void StoreSetupByte(size_t offset, uint8_t value) {
    host::Bytes setup = StoredSetup();
    setup.at(offset) = value;
    host::StoreVariable(u"Setup", kSetupVariableGuid, setup);
  }
};
