/*
 * Loads two files generated by the build: the setup data returns to the caller as raw bytes, the
 * forms go to the virtual board's driver.
 */
#include "tests/host/support/board_forms.h"

#include <gtest/gtest.h>

#include "tests/host/support/project_files.h"
#include "virtual-board/forms/forms_driver.h"
#include "virtual-board/stand_ins.h"

host::Bytes BoardSetupData() { return host::ReadHostFile(BuildPath("generated/setup_data.bin")); }

void InstallBoardForms() {
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_EQ(vboard::InstallSensors(), EFI_SUCCESS);
  const host::Bytes packages = host::ReadHostFile(BuildPath("generated/board_forms.bin"));
  ASSERT_EQ(vboard::InstallForms(*reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(packages.data())), EFI_SUCCESS);
}
