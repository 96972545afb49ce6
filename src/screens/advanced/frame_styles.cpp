// The look of advanced mode's frame.
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/page_container.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/advanced/frame_layout.h"
#include "screens/core/styles.h"

namespace {

using namespace frame;
using namespace theme;
using style::Join;
using style::Link;
using style::Of;

constexpr auto At(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Of({{Attr::Width, width}, {Attr::Height, height}, {Attr::X, x}, {Attr::Y, y}});
}

constexpr int32_t kEdge = 24;  // of what stands in the bars
constexpr int32_t kClockWidth = 172;
constexpr int32_t kClockHeight = 40;
constexpr int32_t kMenuX = 2 * kEdge + kClockWidth;
constexpr int32_t kTabGap = 30;
constexpr int32_t kHelpX = 50;
constexpr int32_t kHelpIconSize = 26;
constexpr int32_t kFooterY = kBottomBarY - kSmallGap;
constexpr gfx::Color kAccentRule = 0xFF12585F;

constexpr auto kScreen = At(0, 0, kDesignWidth, kDesignHeight);
constexpr auto kFooter = At(0, kFooterY, kDesignWidth, kDesignHeight - kFooterY);
constexpr auto kUnderTabs = At(kMargin, kSetupY + kTabsHeight, kPageWidth - 2 * kMargin, 1);
constexpr auto kOverHelp = At(kMargin, kSetupY + kHelpY - kGap, kPageWidth - 2 * kMargin, 1);
constexpr auto kVersion = Join(style::Text(kSmallSize, kTextDisabled), At(0, kVersionY + kSmallGap, kDesignWidth, 0));

constexpr auto kTop = At(0, 0, kDesignWidth, kTopBarHeight);
constexpr auto kUnderTop = At(0, kTopBarHeight - 1, kDesignWidth, 1);
constexpr auto kWordmark = At(kEdge, 13, 67, 14);
constexpr auto kTitle = At(kEdge + 83, 11, 360, 19);
constexpr auto kMenu = At(kMenuX, 40, kDesignWidth - kMenuX, kFieldHeight);
constexpr auto kClockPlace = At(kEdge, 32, kClockWidth, kClockHeight);

constexpr auto kSetup = At(0, kSetupY, kDesignWidth, kSetupHeight);
constexpr auto kTabs = At(kTabsX, 0, kTabsWidth, kTabsHeight);
constexpr auto kPages = At(0, kPageY, kPageWidth, kPageHeight);
constexpr auto kInfo = At(kMargin, kHelpY + kSmallGap, kHelpIconSize, kHelpIconSize);
constexpr auto kHelp = Join(style::kMutedText, At(kHelpX, kHelpY + kGap, kPageWidth - kHelpX - kMargin, 0));

constexpr auto kBottom = At(0, kBottomBarY, kDesignWidth - kMargin, kBottomBarHeight);
constexpr auto kMonitor = At(kMonitorX, kMonitorY, kMonitorWidth, kMonitorHeight);
// The readings stand two to a line, in cells of half the panel's inner width.
constexpr int32_t kReadingsWidth = 156;
constexpr int32_t kCellHeight = 44;
constexpr auto kCell =
    Of({{Attr::Width, kReadingsWidth / 2}, {Attr::Height, kCellHeight}, {Attr::LayoutTop, kSmallGap}});
constexpr auto kReadingName = Join(style::kSmallText, Of({{Attr::Width, kReadingsWidth / 2}}));
constexpr auto kReadingValue = Join(style::Text(kBodySize, kText), Of({{Attr::Width, kReadingsWidth / 2}}));

// The tab that is lit looks like a focused one, but for its text.
constexpr auto kTabStyle = Of({
    {Attr::Height, kTabsHeight},
    {Attr::FontSize, kBodySize},
    {Attr::FaceAutoSize, true},
    {Attr::ActivateOnFocus, true},
    {Attr::TextColor, kTextMuted},
    {Attr::TextColorHover, kText},
    {Attr::TextColorFocused, kAccent},
    {Attr::TextColorHoverFocused, kAccent},
    {Attr::ExtraColor, kText},
    {Attr::ImageFocused, kImageTabMark},
    {Attr::ImageHoverFocused, kImageTabMark},
});

constexpr auto kLanguageLink = Link(kImageLanguage, kImageLanguageLit);
constexpr auto kFavouritesLink = Link(kImageFavourite, kImageFavouriteLit);
constexpr auto kFanLink = Link(kImageFanCurve, kImageFanCurveLit);
constexpr auto kHotKeysLink = Link(kImageHotKeys, kImageHotKeysLit);
constexpr auto kSearchLink = Link(kImageSearch, kImageSearchLit);
constexpr auto kHistoryLink = Link(kImageHistory, kImageHistoryLit);
constexpr auto kModeLink = Link(kImageSwitchMode, kImageSwitchModeLit);

constexpr STYLE_ENTRY kStyles[] = {
    {kAdvancedFrame, kScreen, {{Attr::Navigation, NavigationMode::TabCycles}}},
    {kFrameBackground, kScreen, {{Attr::FillColor, kBackground}}},
    {kFrameFooter, kFooter, {{Attr::FillColor, kBar}}},
    {kTabRule, kUnderTabs, {{Attr::FillColor, kHoverFill}}},
    {kHelpRule, kOverHelp, {{Attr::FillColor, kHoverFill}}},
    {kFrameVersionLine, kVersion, {{Attr::TextAlign, TextHAlign::Centre}}},

    {kSetupArea, kSetup},
    {kTabStrip, kTabs, {{Attr::ListSpacing, kTabGap}, {Attr::HighlightFollowsFocus, true}}},
    {kTab, kTabStyle},
    {kPageArea, kPages, {{Attr::ClipChildren, true}}},
    {kHelpIcon, kInfo, {{Attr::Image, kImageInfo}}},
    {kHelpLine, kHelp},

    {kTopBar, kTop, {{Attr::FillColor, kBar}, {Attr::Navigation, NavigationMode::ClosedRow}}},
    {kFrameWordmark, kWordmark, {{Attr::Image, kImageWordmark}}},
    {kFrameTitle, kTitle, {{Attr::Image, kImageTitleAdvanced}}},
    {kTopBarRule, kUnderTop, {{Attr::FillColor, kAccentRule}}},
    {kMenuBar, kMenu, {{Attr::ListSpacing, kEdge}, {Attr::StopAtEnds, true}}},
    {kLanguageButton, kLanguageLink, {{Attr::ReportHover, true}}},
    {kFavouritesButton, kFavouritesLink, {{Attr::ReportHover, true}}},
    {kFanControlButton, kFanLink, {{Attr::ReportHover, true}}},
    {kHotKeysButton, kHotKeysLink, {{Attr::ReportHover, true}}},
    {kSearchButton, kSearchLink, {{Attr::ReportHover, true}}},
    {kFrameClockPanel, kClockPlace, {{Attr::Navigation, NavigationMode::Transparent}}},
    {kFrameClock, style::kClock, {{Attr::Width, kClockWidth}, {Attr::Height, kClockHeight}}},

    {kBottomBar, kBottom, {{Attr::Grouping, GroupMode::RightAligned}}},
    {kLastModifiedButton, kHistoryLink},
    {kBottomBarRule, {}, {{Attr::Width, 1}, {Attr::Height, kFieldHeight}, {Attr::FillColor, kHoverFill}}},
    {kSimpleModeButton, kModeLink},
    {kFaqButton, kSearchLink, {{Attr::ReportHover, true}}},

    {kMonitorPanel, kMonitor, {{Attr::FillColor, kSurface}, {Attr::RefreshTicks, 2}}},
    {kMonitorGroups, {}, {{Attr::Width, kMonitorWidth}, {Attr::Height, kMonitorHeight}, {Attr::LayoutLeft, 12}}},
    {kMonitorHeading,
     {},
     {{Attr::Width, 156}, {Attr::AutoHeight, true}, {Attr::LayoutTop, kGap}, {Attr::LayoutColumnGap, 6}}},
    {kMonitorIcon, {}, {{Attr::Width, kIconSize}, {Attr::Height, kIconSize}, {Attr::Image, kImagePulse}}},
    {kMonitorTitle, style::kBodyText, {{Attr::Width, 132}}},
    {kMonitorGroupHeading, {}, {{Attr::Width, kReadingsWidth}, {Attr::AutoHeight, true}, {Attr::LayoutTop, kGap}}},
    {kMonitorGroupTitle, style::kAccentText, {{Attr::Width, kReadingsWidth}}},
    {kMonitorCell, kCell},
    {kMonitorWideCell, kCell, {{Attr::Width, kReadingsWidth}}},
    {kMonitorName, kReadingName},
    {kMonitorWideName, kReadingName, {{Attr::Width, kReadingsWidth}}},
    {kMonitorValue, kReadingValue},
    {kMonitorWideValue, kReadingValue, {{Attr::Width, kReadingsWidth}}},
    {kMonitorSeparator, {}, {{Attr::Width, kReadingsWidth}, {Attr::Height, 1}, {Attr::FillColor, kLine}}},
};

}  // namespace

StyleTable AdvancedFrameStyles() { return kStyles; }
