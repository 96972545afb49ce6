/*
 * Plays the vendor interface for board code, answering lookups by name from the variables of the
 * running test. The callback captures nothing and finds the fixture through gCurrent, which the
 * constructor sets and the destructor clears, so only one fixture may be alive at a time.
 */
#include "tests/host/support/board_info_fixture.h"

#include "board/info/board_info.h"
#include "forms/variables/variable_index.h"
#include "platform/partners/vendor_setup.h"

namespace {

constexpr EFI_GUID kOcmrGuid = "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"_guid;
BoardInfoTest* gCurrent = nullptr;
VendorSetupProtocol gVendor;

}  // namespace

BoardInfoTest::BoardInfoTest() {
  gCurrent = this;
  gVendorSetup = nullptr;
  gMemoryProfiles = nullptr;
  variables[u"Setup"].resize(441);
  variables[u"ZFan"].resize(34);
  variables[u"VARSTORE_OCMR_SETTINGS_NAME"].resize(16);
  host::Implement(gVendor.GetVariableByName,
                  [](const CHAR16* name, const EFI_GUID* guid, void** buffer, uint64_t* size) -> EFI_STATUS {
                    const auto found = gCurrent->variables.find(name);
                    // Name and GUID must both match. The buffer handed out is the vector's own
                    // storage, so resizing the variable leaves earlier pointers stale.
                    if (found == gCurrent->variables.end() || *guid != gCurrent->guidOf(name)) return EFI_NOT_FOUND;
                    *buffer = found->second.data();
                    *size = found->second.size();
                    return EFI_SUCCESS;
                  });
  host::Install(&gVendor);
}

BoardInfoTest::~BoardInfoTest() { gCurrent = nullptr; }

EFI_GUID BoardInfoTest::guidOf(const std::u16string& name) const {
  return name == u"VARSTORE_OCMR_SETTINGS_NAME" ? kOcmrGuid : kSetupVariableGuid;
}
