// The text-mode setup program: an application of pages, each cut into six frames, with function keys and clickable
// regions. Nothing in the product runs it yet; whoever does supplies the loop that draws the current page, fetches
// actions from the application's action object and follows its redraw, navigation and exit flags.
#pragma once

#include "platform/vector.h"
#include "textui/objects/control_base.h"
#include "textui/setup/screen_calls.h"

// Where a frame stands, in text cells.
struct FrameStyle {
  FrameKind kind;
  uint32_t present;
  uint8_t width;
  uint8_t height;
  uint8_t row;
  uint8_t column;
  uint8_t foreground;
  uint8_t background;
  uint8_t colours[6];
};
static_assert(sizeof(FrameStyle) == 20);

inline constexpr size_t kFrameCount = 6;
// The layout that InitTextModeLayout chose for the screen.
std::span<const FrameStyle, kFrameCount> CurrentFrameStyles();

struct FrameObject : RootObject {
  using Base = RootObject;
  struct Methods : Base::Methods {
    EFI_STATUS (*AddControl)(FrameObject& frame, const ControlRecord& record);
  };
  static Methods Class;

  EFI_STATUS AddControl(const ControlRecord& record) {
    return static_cast<Methods*>(methods)->AddControl(*this, record);
  }
  ControlBase* Focused() const { return focused < controls.size() ? controls[focused].get() : nullptr; }
  bool IsEditing() const { return Focused() && Focused()->editing; }

  FrameStyle style{};
  uint16_t pageId = 0;  // 0: the built-in exit page
  Vector<ObjectPtr<ControlBase>> controls;
  Vector<CallbackData> controlData;  // each control's copy of its type's template
  uint32_t skippedCount = 0;         // records of no class
  uint32_t focused = UINT32_MAX;
  PoolPtr<CHAR16> blankLine;
  uint32_t firstVisible = 0;
  uint32_t lastVisible = 0;
  bool overflow = false;
};

struct PageObject : RootObject {
  using Base = RootObject;
  static Methods Class;

  FrameObject* FrameOf(FrameKind kind) const;

  PageRecord head{};
  ObjectPtr<FrameObject> frames[kFrameCount];
  Vector<ObjectPtr<RootObject>> hotObjects;
};

struct HotKeyObject : RootObject {
  using Base = RootObject;
  static Methods Class;

  KeyPattern key{};
  uint32_t flag = 0;
};

struct HotClickRegion {
  uint32_t left, top, right, bottom;
  RootObject::Callback handler;
  uint32_t flag;
};

struct HotClickObject : RootObject {
  using Base = RootObject;
  static Methods Class;

  uint32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t flag = 0;
};

enum class NavigationKind : uint32_t { None = 0, TabChosen = 1, PageOpenedOrLeft = 2 };

inline constexpr size_t kHotKeyCount = 12;
inline constexpr size_t kHotClickCount = 7;

struct ApplicationObject : RootObject {
  using Base = RootObject;
  struct Methods : Base::Methods {
    EFI_STATUS (*AddPage)(ApplicationObject& application, const PageRecord& page);
  };
  static Methods Class;

  EFI_STATUS AddPage(const PageRecord& page) { return static_cast<Methods*>(methods)->AddPage(*this, page); }
  PageObject* CurrentPage() const { return currentPage < pages.size() ? pages[currentPage].get() : nullptr; }
  // EFI_ABORTED, and nothing changes, for a page that does not exist.
  EFI_STATUS ShowPage(uint32_t pageIndex);

  ActionObject* action = nullptr;  // owned
  uint32_t currentPage = 0;
  Vector<ObjectPtr<PageObject>> pages;  // null for an empty entry
  Vector<ObjectPtr<HotKeyObject>> hotKeys;
  Vector<ObjectPtr<HotClickObject>> hotClicks;
  bool redraw = true;
  bool exit = false;
  NavigationKind navigation = NavigationKind::None;
};

// The application that runs, or null.
inline constinit ApplicationObject* RunningApplication = nullptr;

// Held while the application's objects handle an input: ending the application then only asks it to stop.
class [[nodiscard]] ApplicationInputScope {
 public:
  ApplicationInputScope() { ++depth_; }
  ~ApplicationInputScope() { --depth_; }
  static bool Active() { return depth_ > 0; }

 private:
  static inline constinit uint32_t depth_ = 0;
};

// A page that fails here is the caller's to destroy.
EFI_STATUS PageObjectInitialize(PageObject& page, const PageRecord& record);
// Builds every page of the list at once.
EFI_STATUS ApplicationObjectInitialize(ApplicationObject& application, std::span<PageRecord* const> pages);

// What Esc does on a page: back the way the user came, or else up to the parent. A subpage with an inconsistent value
// shows why and stays.
EFI_STATUS LeavePage(PageObject& page, ApplicationObject& application);

bool IsPageModal(uint32_t pageIndex);
bool IsPageEditing(const PageObject& page);
// On the current page's control frame. Null when there is none, as after a driver rebuilt the page.
ControlBase* FindControlOnCurrentPage(EFI_HII_HANDLE handle, ControlType type, EFI_QUESTION_ID questionId);

// The pages that the user went through, so that Esc goes back the same way.
void RecordPageVisit(uint32_t fromPage, uint32_t toPage);
// kNoPage when the history does not know how the page was reached.
uint32_t FindHistoryPredecessor(uint32_t page);
void ForgetPageHistory();
