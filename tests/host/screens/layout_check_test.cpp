// Every screen of setup in each of its languages, as a careful reader sees it: no text cut without an ellipsis, none
// out of its box or button, none over another. KOVA_LAYOUT_PICTURES=1 keeps a picture of each screen in
// build/layout/<language>/.
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <set>
#include <sstream>

#include "board/info/vendor_variables.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "gui/controls/buttons/button.h"
#include "gui/display/screen_metrics.h"
#include "gui/widget/text_widget.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/favourites/favourites_page.h"
#include "string_ids.h"
#include "tests/host/support/key_check.h"
#include "tests/host/support/project_files.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/drive.h"

namespace {

// A description as long as some operating systems give their boot options.
constexpr const char* kLongBootOption =
    "UEFI OS (Debian GNU/Linux 12 bookworm, installed on the first partition of the NVMe solid-state drive)";

// The board's pages that the tour opens, and the parts of the favourites page that it uses.
constexpr EFI_FORM_ID kTuningPageKey = 10009, kToolsPageKey = 10017, kExitPageKey = 10018, kSecurityPageKey = 10020;
constexpr ItemKey kTreeMapPageList = 0x9807, kTreeMapExpandButton = 0x9812;

// How far a text may reach past an edge before a reader sees it cut: the fringe of anti-aliasing.
constexpr int kFringe = 1;
// Between the label of a button and its edge.
constexpr int kButtonMargin = 2;
// A fill that can be told from what lies under it, and one that hides it.
constexpr int kVisibleFill = 0x40;
constexpr int kOpaqueEnough = 0xC0;

std::string Utf8(std::u16string_view text) { return host::ToUtf8(text); }

bool IsBlank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= u' '; });
}

// Where the text's pixels are, on the screen; empty when it left none.
gfx::IntRect InkOf(const CTextWidget& text) {
  CLayerSurface* layer = text.GetElement().GetLayer();
  if (!layer) return {};
  const gfx::IntRect ink = InkBounds(layer->GetBitmap());
  return ink.Moved(text.GetElement().GetAbsoluteX(), text.GetElement().GetAbsoluteY());
}

bool IsShown(const CElement& element) {
  for (const CElement* each = &element; each; each = each->GetParent()) {
    if (!each->IsVisible() || each->GetAlpha() == 0) return false;
  }
  return true;
}

// The part of the screen through which the element can be seen.
gfx::IntRect Window(const CElement& element) {
  gfx::IntRect window = gfx::IntRect::FromSize(kDesignWidth, kDesignHeight);
  for (const CElement* each = element.GetParent(); each; each = each->GetParent()) {
    if (each->GetClip()) window = window.Intersection(each->GetBounds());
  }
  return window;
}

// The nearest element around the text that shows something of its own under it: a face, a fill, a picture.
const CElement* BoxOf(const CElement& element, const gfx::IntRect& ink) {
  const int x = (ink.left + ink.right) / 2, y = (ink.top + ink.bottom) / 2;
  for (const CElement* each = element.GetParent(); each; each = each->GetParent()) {
    if (each->GetWidth() >= kDesignWidth && each->GetHeight() >= kDesignHeight) return nullptr;
    if (gfx::AlphaOf(each->GetFillColor()) >= kVisibleFill) return each;
    CLayerSurface* layer = each->GetLayer();
    const int localX = x - each->GetAbsoluteX(), localY = y - each->GetAbsoluteY();
    if (layer && layer->GetBitmap().Bounds().Contains(localX, localY) &&
        gfx::AlphaOf(layer->GetBitmap().At(localX, localY)) >= kVisibleFill)
      return each;
  }
  return nullptr;
}

EFIAPI int64_t KeepNoProfile(uint64_t, uint64_t* size, void** buffer) {
  if (size) *size = 0;
  if (buffer) *buffer = nullptr;
  return 0;
}

// The nearest control around the text.
const CElement* ControlOf(const CElement& element) {
  for (const CElement* each = element.GetParent(); each; each = each->GetParent()) {
    if (dynamic_cast<const CControl*>(each->GetDelegate())) return each;
  }
  return nullptr;
}

// The button whose label the text is.
const CElement* ButtonOf(const CTextWidget& text) {
  for (const CElement* each = text.GetElement().GetParent(); each; each = each->GetParent()) {
    const auto* button = dynamic_cast<const CButton*>(each->GetDelegate());
    if (button && &button->GetTextWidget() == &text) return each;
  }
  return nullptr;
}

std::string Describe(const gfx::IntRect& rect) {
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + ", " +
         std::to_string(rect.bottom) + ")";
}

// Whether the element's own picture is opaque all over the area of the screen.
bool HidesArea(const CElement& element, const gfx::IntRect& area) {
  CLayerSurface* layer = element.GetLayer();
  if (!layer) return false;
  const gfx::Bitmap& bitmap = layer->GetBitmap();
  const gfx::IntRect local = area.Moved(-element.GetAbsoluteX(), -element.GetAbsoluteY()).Intersection(bitmap.Bounds());
  if (local != area.Moved(-element.GetAbsoluteX(), -element.GetAbsoluteY())) return false;
  for (int y = local.top; y < local.bottom; ++y) {
    for (int x = local.left; x < local.right; ++x) {
      if (gfx::AlphaOf(bitmap.At(x, y)) < kOpaqueEnough) return false;
    }
  }
  return true;
}

class LayoutCheck : public SetupTest, public testing::WithParamInterface<const char*> {
 protected:
  struct Shown {
    const CTextWidget* widget;
    gfx::IntRect ink;
  };

  void SetUp() override {
    host::StoreValue(u"PlatformLang", kGlobalVariableGuid, std::string(GetParam()) + '\0');
    AddBootOption(1, "linux");
    AddBootOption(2, kLongBootOption);
  }

  void TearDown() override {
    for (const std::string& finding : findings_) ADD_FAILURE() << finding;
  }

  void Report(const std::string& screen, const CTextWidget& text, const std::string& what) {
    findings_.insert(screen + ": \"" + Utf8(text.GetText()) + "\" " + what);
  }

  // What a reader sees of one text, or why it is hard to read.
  void CheckText(const std::string& screen, const CTextWidget& text, std::vector<Shown>& shown) {
    const CElement& element = text.GetElement();
    const gfx::IntRect ink = InkOf(text);
    const gfx::IntRect window = Window(element);
    if (ink.Intersection(window).IsEmpty() || IsCovered(text, ink)) return;  // scrolled away, or behind another
    if (!window.Grown(kFringe).Contains(ink))
      Report(screen, text, "is cut by the edge of its list or panel: " + Describe(ink) + " in " + Describe(window));
    if (const CElement* control = ControlOf(element); control && !control->GetBounds().Grown(kFringe).Contains(ink))
      Report(screen, text, "lies outside its control: " + Describe(ink) + " off " + Describe(control->GetBounds()));
    // A button that shows a face needs room around its label; elsewhere the text must stay on what it is drawn on.
    const CElement* box = BoxOf(element, ink);
    const CElement* button = ButtonOf(text);
    if (box && button && box->IsInside(*button)) {
      if (!box->GetBounds().Grown(-kButtonMargin).Contains(ink))
        Report(screen, text, "fills its button to the edge: " + Describe(ink) + " in " + Describe(box->GetBounds()));
    } else if (box && !box->GetBounds().Grown(kFringe).Contains(ink)) {
      Report(screen, text, "runs out of its box: " + Describe(ink) + " on " + Describe(box->GetBounds()));
    }
    shown.push_back({&text, ink.Intersection(window)});

    if (!text.columnStops.empty()) return;
    const CTextLayout& layout = text.GetTextLayout();
    const auto lines = layout.Lines();
    const std::u16string_view stripped = layout.StrippedText();
    if (lines.empty()) return Report(screen, text, "has no room at all");
    if (!IsBlank(stripped.substr(std::min(lines.back().end, stripped.size()))) && !layout.Ellipsized())
      Report(screen, text, "is cut without an ellipsis");
    const gfx::FontMetrics metrics = layout.GetPaint().font.Metrics();
    const gfx::IntRect inkInside = ink.Moved(-element.GetAbsoluteX(), -element.GetAbsoluteY());
    const auto width = static_cast<float>(element.GetWidth() + kFringe);
    const auto height = static_cast<float>(element.GetHeight() + kFringe);
    for (const CTextLayout::Line& line : lines) {
      const std::u16string_view run = stripped.substr(line.start, line.end - line.start);
      if (IsBlank(run)) continue;
      const float right = layout.rect.left + static_cast<float>(CTextLayout::MeasureRun(run, layout.GetPaint()));
      if (right > width || layout.rect.left < -kFringe) Report(screen, text, "runs out of its element sideways");
      // The font's box may reach past the element where its letters do not: it counts where they touch the edge.
      const bool overTop = line.baseline + metrics.ascent < -kFringe && inkInside.top <= 0;
      const bool overBottom = line.baseline + metrics.descent > height && inkInside.bottom >= element.GetHeight();
      if (overTop || overBottom) Report(screen, text, "runs out of its element at the top or the bottom");
    }
  }

  void CheckOverlaps(const std::string& screen, const std::vector<Shown>& shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const gfx::IntRect shared = shown[i].ink.Grown(-kFringe).Intersection(shown[j].ink.Grown(-kFringe));
        if (!shared.IsEmpty())
          Report(screen, *shown[i].widget, "overlaps \"" + Utf8(shown[j].widget->GetText()) + "\"");
      }
    }
  }

  // What lies above what: the elements in the order in which they are painted.
  void Number(const CElement& element) {
    if (!element.IsVisible() || element.GetAlpha() == 0) return;
    order_[&element] = painted_.size();
    painted_.push_back(&element);
    for (const CElement& child : element.Children()) Number(child);
  }

  // Under a popup, or under anything else that is drawn above it and hides it whole.
  bool IsCovered(const CTextWidget& text, const gfx::IntRect& ink) {
    for (size_t above = order_[&text.GetElement()] + 1; above < painted_.size(); ++above) {
      const CElement& cover = *painted_[above];
      if (cover.IsInside(text.GetElement()) || !cover.GetBounds().Contains(ink)) continue;
      if (gfx::AlphaOf(cover.GetFillColor()) >= kOpaqueEnough || HidesArea(cover, ink)) return true;
    }
    return false;
  }

  void Collect(const CElement& element, std::vector<const CTextWidget*>& texts) {
    if (!element.IsVisible() || element.GetAlpha() == 0) return;
    if (auto* text = dynamic_cast<const CTextWidget*>(element.GetDelegate()); text && !IsBlank(text->GetText()))
      texts.push_back(text);
    for (const CElement& child : element.Children()) Collect(child, texts);
  }

  // The page on screen as it stands.
  void Check(const std::string& screen) {
    const gfx::Bitmap picture = CaptureScreen();  // paints every layer
    ASSERT_TRUE(gScreens->pageOnScreen && gScreens->pageOnScreen->element) << screen;
    const CElement& root = *gScreens->pageOnScreen->element;
    ASSERT_TRUE(IsShown(root)) << screen;
    EXPECT_THAT(ItemsSharingAKey(*gScreens->pageOnScreen), testing::IsEmpty()) << screen;
    order_.clear();
    painted_.clear();
    Number(Content());
    std::vector<const CTextWidget*> texts;
    Collect(root, texts);
    std::vector<Shown> shown;
    for (const CTextWidget* text : texts) CheckText(screen, *text, shown);
    CheckOverlaps(screen, shown);
    if (getenv("KOVA_LAYOUT_PICTURES")) Keep(picture, screen);
  }

  void Keep(const gfx::Bitmap& picture, std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !isalnum(c) && c != '-'; }, '_');
    SavePicture(picture, BuildPath("layout") / GetParam() / (name + ".png"));
  }

  // Presses the keys, checks what they opened and goes back with Esc, unless told otherwise.
  void Visit(const std::string& screen, std::initializer_list<host::Key> keys, int escapes = 1) {
    for (const host::Key& key : keys) Press(key);
    Check(screen);
    for (int i = 0; i < escapes; ++i) Press(SCAN_ESC);
  }

  void VisitByClick(const std::string& screen, FrameKey button) {
    Click(*FindFrameItem(button)->element);
    Visit(screen, {});
  }

  void ShowPageOf(EFI_FORM_ID formId) {
    const auto pages = Pages();
    const auto found =
        std::find_if(pages.begin(), pages.end(), [formId](auto* page) { return page->formId == formId; });
    ASSERT_NE(found, pages.end()) << formId;
    const PageRecord* page = *found;
    RunInLoop([page] { ShowEnginePage(page->pageId); });
  }

  // Each page of advanced mode, from its first row to its last.
  void CheckEnginePages() {
    for (const PageRecord* page : Pages()) {
      if (!IsShowablePage(*page)) continue;
      RunInLoop([page] { ShowEnginePage(page->pageId); });
      if (gScreens->enginePage->record->page != page) continue;
      const std::string name = "advanced " + std::to_string(page->formId) + " " + Utf8(PageTitle());
      Press(SCAN_HOME);
      Check(name);
      for (int screens = 1; screens < 10; ++screens) {
        const std::u16string before = Focused();
        Press(SCAN_PAGE_DOWN);
        if (Focused() == before) break;
        Check(name + " " + std::to_string(screens));
      }
    }
  }

  host::Drive& AddUsbDrive() {
    return drives_.emplace_back(host::DevicePath().Pci(2).Usb(drives_.size()).Partition(1));
  }

 private:
  std::set<std::string> findings_;
  std::list<host::Drive> drives_;
  std::map<const CElement*, size_t> order_;
  std::vector<const CElement*> painted_;
};

TEST_P(LayoutCheck, TheDialogsOfAdvancedMode) {
  AddUsbDrive();
  EnterSetup();
  Visit("F1 hot keys", {SCAN_F1});
  Visit("F2 previous values", {SCAN_F2});
  Visit("F5 defaults", {SCAN_F5});
  Visit("F6 fans", {SCAN_F6});
  Visit("F9 search", {SCAN_F9}, 0);
  Visit("F9 results", {u'c', u'p', u'u', host::kEnter});
  Visit("F12 screenshot", {SCAN_F12});
  VisitByClick("language", kLanguageButton);
  VisitByClick("date and time", kFrameClock);
  VisitByClick("last modified", kLastModifiedButton);
  Click(*FindFrameItem(kFaqButton)->element);  // a note above the button, while the pointer is there
  Check("FAQ");
  MoveTo({500, 400});

  ShowPageOf(kTuningPageKey);
  Press(SCAN_HOME);
  Visit("an option list", {host::kEnter});
  Press(u'+');
  Visit("F10 save", {SCAN_F10});

  ShowPageOf(kSecurityPageKey);
  Press(SCAN_HOME);
  Visit("password", {SCAN_DOWN, host::kEnter});

  // Past the four ways out, the questions of the others.
  ShowPageOf(kExitPageKey);
  Press(SCAN_HOME);
  for (int row = 0; row < 4; ++row) Press(SCAN_DOWN);
  for (int row = 4; row < 9; ++row) {
    Visit("exit " + std::to_string(row), {host::kEnter});
    Press(SCAN_DOWN);
  }
}

TEST_P(LayoutCheck, Favourites) {
  EnterSetup();
  Visit("F3", {SCAN_F3}, 0);
  const ITEM_NODE* column = FindItemNode(FavouritesPageRoot(), kTreeMapPageList);
  ASSERT_TRUE(column);
  for (size_t page = 0; page < column->children.size(); ++page) {
    Click(*column->children[page]->element);
    Check("F3 page " + std::to_string(page));
    Click(*FindItemNode(FavouritesPageRoot(), kTreeMapExpandButton)->element);
    Check("F3 page " + std::to_string(page) + " expanded");
  }
  Press(SCAN_ESC);
}

TEST_P(LayoutCheck, SimpleMode) {
  EnterSetup();
  Visit("simple mode", {SCAN_F7}, 0);
  Visit("F8 boot menu", {SCAN_F8});
  Visit("simple F9 search", {SCAN_F9});
}

TEST_P(LayoutCheck, TheUpdateUtility) {
  host::Drive& usb = AddUsbDrive();
  usb.AddFile(u"\\KOVA-VB1-FIRMWARE-UPDATE-FOR-THE-VIRTUAL-BOARD-VERSION-1.10.B1.CAP", host::Bytes(1000, 0));
  usb.AddFile(u"\\NEW.CAP", host::Bytes(1000, 0));
  usb.AddFolder(u"\\A-FOLDER-WITH-A-NAME-THAT-IS-LONGER-THAN-THE-LIST-IS-WIDE-AT-ALL");
  EnterSetup();
  ShowPageOf(kToolsPageKey);
  Press(SCAN_HOME);
  Visit("update method", {host::kEnter}, 0);
  Visit("update utility", {host::kEnter, host::kEnter}, 0);
  Visit("update folder", {host::kEnter}, 0);
  Visit("leave the update utility", {SCAN_ESC}, 0);
  Press(host::kEnter);
}

TEST_P(LayoutCheck, TheProfilePage) {
  host::Drive& usb = AddUsbDrive();
  usb.AddFile(u"\\A-PROFILE-WITH-A-NAME-THAT-IS-LONGER-THAN-THE-LIST-IS-WIDE-AT-ALL.CMO", host::Bytes(100, 0));
  usb.AddFile(u"\\OVERCLOCKED.CMO", host::Bytes(100, 0));
  EnterSetup();
  RunInLoop([] { FindVendorSetup()->RunUserProfilePage(KeepNoProfile); });
  Visit("profile", {}, 0);
  Visit("profile save", {SCAN_F2});
  Visit("leave the profile page", {SCAN_ESC}, 0);
  Press(host::kEnter);
}

TEST_P(LayoutCheck, AdvancedMode) {
  EnterSetup();
  ASSERT_STREQ(CurrentLanguage, GetParam());
  CheckEnginePages();
}

// Texts of the driver's own strings that are the English one in a language with words of its own, on purpose.
struct English {
  EFI_STRING_ID id;
  std::vector<std::string> languages;  // empty: in all of them
  const char* reason;
};

const std::vector<std::string> kGermanFrench{"de-DE", "fr-FR"};
const English kEnglishOnPurpose[] = {
    {STR_VERSION_LINE, kGermanFrench, "\"Version\" is the word there too"},
    {STR_BBS_FLOPPY, {}, "an abbreviation that every language uses: FDD"},
    {STR_BBS_HARD_DISK, {}, "HDD"},
    {STR_BBS_BEV, {}, "BEV"},
    {STR_DEVICE_SATA, {}, "SATA %d"},
    {STR_THIRD_TITLE_LINE, {}, "the product's name"},
    {STR_BBS_USB, {}, "USB"},
    {STR_DEVICE_USB_PORT, {}, "USB %d"},
    {STR_DEVICE_SCSI, {}, "SCSI %d LUN %d"},
    {STR_HDD_TITLE, {}, "HDD"},
    {STR_SEARCH_OK, {"fr-FR", "ja-JP", "de-DE", "ru-RU"}, "OK"},
    {STR_MONITOR_CPU, {}, "CPU"},
    {STR_MONITOR_12V, {}, "a voltage: +12V"},
    {STR_MONITOR_5V, {}, "+5V"},
    {STR_MONITOR_3V3, {}, "+3.3V"},
    {STR_NOT_AVAILABLE, {}, "N/A, as the readings give it"},
    {STR_SIMPLE_MEMORY_PROFILE, {}, "T.Q.L.P., a name"},
    {STR_DATE_SEPARATOR, {}, "a separator: /"},
    {STR_TIME_SEPARATOR, {}, "a separator: :"},
    {STR_VXFLASH_NAME, {}, "VxFlash, the utility's name"},
    {STR_NET_SMILE, {}, "a smiley"},
    {STR_NET_DHCP, {}, "DHCP"},
    {STR_NET_PPPOE, {}, "PPPoE"},
    {STR_NET_PPPOE_TITLE, {}, "PPPoE"},
    {STR_NET_DOT, {}, "a separator: ."},
    {STR_FAVOURITES_BUTTON, {}, "MyFavorite(F3), the name of the menu bar's button"},
    {STR_SIMPLE_MODE_BUTTON, {}, "VxMode(F7), the name of the menu bar's button"},
    {STR_BBS_CDROM, {"zh-cht", "chs", "ja-JP", "ko-KR"}, "CD/DVD ROM is written so there"},
    {STR_NO, {"es-ES"}, "No"},
    {STR_ERROR, {"es-ES"}, "ERROR"},
    {STR_DEVICE_FIBRE, {"fr-FR", "de-DE", "es-ES", "ru-RU"}, "Fibre Channel, a name"},
    {STR_START, {"de-DE"}, "Start"},
    {STR_FAN_STANDARD, kGermanFrench, "Standard"},
    {STR_FAN_TURBO, {"fr-FR", "de-DE", "es-ES"}, "Turbo"},
    {STR_FAN_MANUAL, {"es-ES"}, "Manual"},
    {STR_PRESET_NORMAL, {"fr-FR", "de-DE", "es-ES"}, "Normal"},
    {STR_PRESET_OPTIMAL, kGermanFrench, "KOVA Optimal, the name of a profile"},
    {STR_MINUTE, kGermanFrench, "Minute"},
    {STR_VXFLASH_FLASH, {"fr-FR", "de-DE", "es-ES"}, "Flash"},
    {STR_PROFILE_FLASH, {"fr-FR", "de-DE", "es-ES"}, "Flash"},
    {STR_VXFLASH_VERSION, {"de-DE"}, "Version"},
    {STR_VXFLASH_NEW_VERSION, {"de-DE"}, "Version"},
    {STR_PROFILE_VERSION, {"de-DE"}, "Version"},
    {STR_NET_OK, {"fr-FR", "ja-JP", "de-DE", "ru-RU"}, "OK"},
    {STR_NET_MESSAGE_OK, {"fr-FR", "ja-JP", "de-DE", "ru-RU"}, "OK"},
    {STR_FRONT_PAGE_SETUP, {"fr-FR", "de-DE", "es-ES", "ru-RU"}, "Setup, the front page's name for it"},
    {STR_FRONT_PAGE_SHELL, {"fr-FR", "zh-cht", "chs", "de-DE", "es-ES", "ru-RU"}, "Shell"},
};

const English* FindEnglishOnPurpose(EFI_STRING_ID id, const std::string& language) {
  for (const English& each : kEnglishOnPurpose) {
    if (each.id != id) continue;
    if (each.languages.empty() || std::ranges::find(each.languages, language) != each.languages.end()) return &each;
  }
  return nullptr;
}

class Translations : public MachineTest {};

// Those of the English file, by id, with the names that the code knows them by; the driver adds others while it runs,
// such as the names of the boot options.
std::map<EFI_STRING_ID, std::string> PackageStrings() {
  std::ifstream file(SourcePath("assets/strings/en-US.txt"));
  std::map<EFI_STRING_ID, std::string> names;
  for (std::string line; std::getline(file, line);) {
    std::istringstream words(line);
    unsigned id = 0;
    std::string name;
    if (isdigit(static_cast<unsigned char>(line.c_str()[0])) && words >> id >> name)
      names[static_cast<EFI_STRING_ID>(id)] = "STR_" + name;
  }
  EXPECT_GT(names.size(), 100u);
  return names;
}

// A text that falls back to English, or was copied unchanged, in a language that has words of its own.
TEST_F(Translations, EveryStringOfTheDriverHasTheWordsOfEachLanguage) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  std::set<std::pair<EFI_STRING_ID, std::string>> used;
  std::map<EFI_STRING_ID, std::string> names = PackageStrings();
  for (const auto& [id, name] : names) {
    const PoolPtr<CHAR16> english = GetHiiString(kEngineStrings, id, u"en-US");
    if (!english || !*english) continue;
    for (const char* language : kStringLanguages) {
      if (std::string_view(language) == "en-US") continue;
      const std::u16string wide(language, language + strlen(language));
      const PoolPtr<CHAR16> text = GetHiiString(kEngineStrings, id, wide.c_str());
      if (text && std::u16string_view(text.get()) != english.get()) continue;
      if (FindEnglishOnPurpose(id, language)) {
        used.emplace(id, language);
        continue;
      }
      ADD_FAILURE() << name << " is English in " << language << ": " << Utf8(english.get());
    }
  }
  // An exception that no longer applies goes.
  for (const English& each : kEnglishOnPurpose) {
    for (const char* language : kStringLanguages) {
      const bool listed = each.languages.empty() ? std::string_view(language) != "en-US"
                                                 : std::ranges::find(each.languages, language) != each.languages.end();
      if (listed && !used.contains({each.id, language}))
        ADD_FAILURE() << names[each.id] << " is no longer English in " << language << ": " << each.reason;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutCheck, testing::ValuesIn(kStringLanguages), [](const auto& info) {
  std::string name = info.param;
  std::erase(name, '-');
  return name;
});

}  // namespace
