// A search reads the prompt of every setting of the board. Over 2,000 of them it must show its rows within twice the
// time that opening a page takes.
#include <malloc.h>

#include <ctime>

#include "forms/records/form_tables.h"
#include "screens/core/item_keys.h"
#include "screens/search/search.h"
#include "tests/bench/bench.h"
#include "tests/host/support/fake_form_driver.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/run.h"

namespace {

constexpr size_t kPages = 100;
constexpr size_t kSettingsPerPage = 20;
constexpr size_t kFound = kSettingsPerPage;  // as many rows as the page that is opened
constexpr EFI_FORM_ID kTabPage = 30000;
constexpr EFI_FORM_ID kFirstPage = kTabPage + 1;
constexpr EFI_STRING_ID kFirstTitle = 0x100;
constexpr EFI_STRING_ID kFirstPrompt = kFirstTitle + kPages;
constexpr double kMaxRatio = 2;
constexpr int kRounds = 15;
constexpr int kHeapToKeep = 64 << 20;

constexpr CHAR16 kEnter = u'\r';

// A second formset of the board, with its settings spread over many pages. As many as one page holds, each on a page
// of its own, have the word that is sought.
class SearchBench : public SetupTest {
 public:
  void TestBody() override {
    PublishManySettings();
    EnterSetup();
    size_t settings = 0;
    for (const PageRecord* page : Pages()) {
      if (FormsetOf(*page).guid == kBoardFormsetGuid) settings += PageControls(*page).size();
    }
    if (settings < kPages * kSettingsPerPage) host::Fail("the settings were not published");

    // The two take turns, so that a busy machine slows both alike; the fastest of each is the least disturbed.
    double page = OpeningAPage(), search = Searching();
    for (int round = 1; round < kRounds; ++round) {
      page = std::min(page, OpeningAPage());
      search = std::min(search, Searching());
    }
    bench::Report("opening a page, on the host", page * 1000, "ms");
    bench::Report("search over 2,000 settings, on the host", search * 1000, "ms");
    bench::Report("search over 2,000 settings, against opening a page", search / page, "x", kMaxRatio);
  }

 private:
  // The processor time of the key that makes the screen.
  double Timed(host::Key key) {
    const std::clock_t start = std::clock();
    Press(key);
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  }

  double OpeningAPage() {
    OpenTab(u"Many");
    FocusRow(u"Group 1");
    const double seconds = Timed(kEnter);
    if (PageTitle() != u"Group 1") host::Fail("the page did not open");
    Press(SCAN_ESC);
    return seconds;
  }

  double Searching() {
    Press(SCAN_F9);
    if (gScreens->pageOnScreen->key != item_keys::kSearch.first) host::Fail("F9 opened no search");
    Type(u"wanted");
    const double seconds = Timed(kEnter);
    if (FindItemNode(gScreens->pageOnScreen.get(), 0x17)->children.size() != kFound)
      host::Fail("not every match is shown");
    Press(SCAN_ESC);
    return seconds;
  }

  // A tab of links, each to a page of settings.
  void PublishManySettings() {
    Ifr forms = Ifr().Formset(kBoardFormsetGuid).Form(kTabPage, Ifr::kFormsetTitle);
    host::StringTable strings{{Ifr::kFormsetTitle, u"Many"}};
    for (size_t page = 0; page < kPages; ++page) {
      const EFI_STRING_ID title = kFirstTitle + page;
      forms.Ref(kFirstPage + page, {.store = 0, .prompt = title});
      strings[title] = Utf16("Group " + std::to_string(page + 1));
    }
    forms.End();
    EFI_QUESTION_ID id = 1;
    EFI_STRING_ID prompt = kFirstPrompt;
    for (size_t page = 0; page < kPages; ++page) {
      forms.Form(kFirstPage + page, kFirstTitle + page);
      for (size_t setting = 0; setting < kSettingsPerPage; ++setting, ++id, ++prompt) {
        forms.Checkbox({.id = id, .store = 0, .prompt = prompt}).End();
        const bool sought = page % (kPages / kFound) == 0 && setting == page % kSettingsPerPage;
        strings[prompt] = Utf16("Setting " + std::string(sought ? "Wanted " : "") + std::to_string(id));
      }
      forms.End();
    }
    driver.Publish(forms, strings);
  }

  static std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

  FakeFormDriver driver;
};

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, kHeapToKeep);
  mallopt(M_MMAP_THRESHOLD, kHeapToKeep);
  testing::InitGoogleTest(&argc, argv);
  testing::RegisterTest("SearchBench", "AgainstOpeningAPage", nullptr, nullptr, __FILE__, __LINE__,
                        []() -> testing::Test* { return new SearchBench; });
  return RUN_ALL_TESTS();
}
