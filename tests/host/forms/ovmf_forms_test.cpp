// The forms of OVMF's own drivers, which the build takes from its image: the first forms of other makers that setup
// meets on the virtual board.
#include <filesystem>
#include <fstream>
#include <set>

#include "forms/questions/conditions.h"
#include "tests/host/support/forms_fixture.h"

namespace {

using testing::IsSupersetOf;

const std::filesystem::path kFolder = std::filesystem::path(FUZZ_SEEDS_FOLDER) / "ifr_package";

std::vector<std::string> PackageNames() {
  std::ifstream list(std::filesystem::path(FUZZ_SEEDS_FOLDER) / "ifr_package.txt");
  std::vector<std::string> names;
  for (std::string name; std::getline(list, name);) names.push_back(name);
  return names;
}

class OvmfForms : public FormsTest {};

// Each formset becomes pages whose controls all have their storage, and whose conditions can be evaluated. Some hold
// only the labels around which their drivers add rows at run time.
TEST_F(OvmfForms, EachPackageBecomesPagesOfSoundControls) {
  const std::vector<std::string> names = PackageNames();
  const std::set<std::string> withQuestions = {"PlatformDxe-1", "RamDiskDxe-2", "IScsiDxe-1", "SecureBootConfigDxe-2",
                                               "Tcg2ConfigDxe-1"};
  ASSERT_THAT(names, IsSupersetOf(withQuestions));
  ASSERT_THAT(names, testing::Contains("DriverHealthManagerDxe-1"));
  EFI_GUID guid = kTestFormsetGuid;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ++guid.Data1;
    const EFI_HII_HANDLE handle = host::PackageList(guid)
                                      .Forms(host::ReadHostFile(kFolder / name))
                                      .Strings("en-US", {{1, u"English"}})
                                      .Register();
    ASSERT_EQ(ParseAllForms(), EFI_SUCCESS);
    size_t pages = 0, controls = 0;
    for (const PageRecord* page : Pages()) {
      if (!page->IsPresent() || page->handle != handle) continue;
      ++pages;
      for (const ControlRecord* control : PageControls(*page)) {
        ++controls;
        EXPECT_TRUE(FindVariable(control->variableIndex));
        EvaluateControlCondition(*control);
      }
    }
    EXPECT_GT(pages, 0u);
    EXPECT_TRUE(controls > 0 || !withQuestions.contains(name));
    Withdraw(handle);
  }
}

}  // namespace
