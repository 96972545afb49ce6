// The look of a settings page: prompts on the left, values in one column on the right.
#include "gui/controls/containers/page_container.h"
#include "screens/advanced/frame_layout.h"
#include "screens/core/styles.h"
#include "screens/engine_pages/engine_rows.h"

namespace {

using namespace theme;
using style::Join;
using style::Of;

constexpr int32_t kBodyWidth = frame::kPageWidth - kMargin;
constexpr int32_t kRowWidth = kBodyWidth - kMargin;  // clear of the list's thumb
constexpr int32_t kPromptX = kGap + kIconSize + kSmallGap;
constexpr int32_t kLineWidth = kRowWidth - kPromptX - kGap;
constexpr int32_t kValueWidth = 300;
constexpr int32_t kPromptWidth = kLineWidth - kValueWidth - kSmallGap;
constexpr int32_t kReadingWidth = 68;
constexpr int32_t kFrameInset = 3;  // of a field's frame, with which a switch lines up

// Everything in a row is as high as a field, and keeps its text in the middle.
constexpr int32_t kPartHeight = kFramedFieldHeight;
constexpr int32_t kTextDrop = 7;

constexpr auto Row(int32_t left, int32_t top) {
  return Of({{Attr::Width, kRowWidth},
             {Attr::AutoHeight, true},
             {Attr::LayoutLeft, left},
             {Attr::LayoutTop, top},
             {Attr::LayoutColumnGap, kSmallGap}});
}

constexpr auto kBand = Of({{Attr::FillColorFocused, kFocusFill}, {Attr::FillColorHover, kHoverFill}});
constexpr auto kValueRowStyle = Join(Row(kPromptX, kSmallGap), kBand);
constexpr auto kArrowRowStyle = Join(Row(kGap, kSmallGap), kBand);
constexpr auto kTextRowStyle = Row(kPromptX, kTextDrop);

constexpr auto Prompt(int32_t readings) {
  return Join(style::kBodyText, Of({{Attr::Width, kPromptWidth - readings * (kReadingWidth + kSmallGap)},
                                    {Attr::FixedHeight, kPartHeight},
                                    {Attr::TextVAlign, TextVAlign::Lowered}}));
}

constexpr std::array kPrompts = {Prompt(0), Prompt(1), Prompt(2), Prompt(3), Prompt(4)};

constexpr auto kButtonStyle = Of({
    {Attr::Width, kLineWidth},
    {Attr::Height, kPartHeight},
    {Attr::FontSize, kBodySize},
    {Attr::MultiLineLabel, true},
    {Attr::TextVAlign, TextVAlign::Lowered},
    {Attr::TextColor, kText},
    {Attr::TextColorHover, kText},
    {Attr::TextColorFocused, kAccent},
    {Attr::TextColorHoverFocused, kAccent},
    {Attr::TextColorDisabled, kTextDisabled},
});

constexpr auto kArrow = Of({{Attr::Width, kIconSize}, {Attr::Height, kIconSize}, {Attr::MarginY, kTextDrop}});
constexpr auto kHeading = Join(style::kAccentText, Of({{Attr::Width, kLineWidth}}));
constexpr auto kFact = Join(style::kMutedText, Of({{Attr::Width, kPromptWidth + kFieldTextInset}}));
constexpr auto kFactValue = Join(style::kBodyText, Of({{Attr::Width, kValueWidth - kFieldTextInset}}));
constexpr auto kReading = Of({{Attr::Width, kReadingWidth}, {Attr::Height, kPartHeight}, {Attr::FontSize, kBodySize}});

// Folded, it is as high as its text.
constexpr auto kPicker =
    Join(style::kDatePicker,
         Of({{Attr::Width, kValueWidth}, {Attr::MarginY, kTextDrop - 2}, {Attr::TextColorFocused, kAccent}}));

constexpr auto kPage = Of({{Attr::Width, frame::kPageWidth}, {Attr::Height, frame::kPageHeight}});

constexpr STYLE_ENTRY kStyles[] = {
    {kEnginePage, kPage},
    {kEnginePageBackdrop, kPage, {{Attr::FillColor, kBackground}}},
    {kEnginePageBody,
     {},
     {{Attr::X, kMargin}, {Attr::Y, kGap}, {Attr::Width, kBodyWidth}, {Attr::Height, frame::kPageHeight - kGap}}},

    {kSettingRow, kValueRowStyle},
    {kClockRow, kValueRowStyle},
    {kTextRow, kTextRowStyle},
    {kLinkRow, kArrowRowStyle},
    {kBackRow, kArrowRowStyle},

    {kLinkArrow, kArrow, {{Attr::Image, kImageNextLit}}},
    {kBackArrow, kArrow, {{Attr::Image, kImageBack}}},
    {kBackButton, kButtonStyle, {{Attr::TextColor, kTextMuted}}},
    {kRowSeparator, {}, {{Attr::Width, kLineWidth}, {Attr::Height, 1}, {Attr::TextColor, kHoverFill}}},

    {kButtonPrompt, kButtonStyle},
    {kSubtitlePrompt, kHeading},
    {kEngineSubtitlePrompt, kHeading},
    {kTextPrompt, kFact},
    {kPlainPrompt, kPrompts[0]},
    {kCheckboxPrompt, kPrompts[0]},
    {kOneOfPrompt, kPrompts[0]},
    {kPlainPromptBesideReadings, kPrompts[1]},
    {kPlainPromptBesideReadings + 1, kPrompts[2]},
    {kPlainPromptBesideReadings + 2, kPrompts[3]},
    {kPlainPromptBesideReadings + 3, kPrompts[4]},
    {kPlainPromptBesideReadings + 4, kPrompts[1]},
    {kOneOfPromptBesideReadings, kPrompts[1]},
    {kOneOfPromptBesideReadings + 1, kPrompts[2]},
    {kOneOfPromptBesideReadings + 2, kPrompts[3]},
    {kOneOfPromptBesideReadings + 3, kPrompts[4]},
    {kOneOfPromptBesideReadings + 4, kPrompts[1]},

    {kTextValue, kFactValue},
    {kActionValue, style::kBodyText, {{Attr::Width, 0}}},
    {kCheckboxValue, style::kSwitch, {{Attr::MarginX, kFrameInset}, {Attr::MarginY, kFrameInset}}},
    {kOneOfValue, style::kOptionBox, {{Attr::Width, kValueWidth}, {Attr::MayOpenUpward, true}}},
    {kEditValue, style::kEditBox, {{Attr::Width, kValueWidth}, {Attr::CommitOnLeave, true}}},
    {kPasswordValue, style::kEditBox, {{Attr::Width, kValueWidth}}},
    {kDateValue, kPicker},
    {kTimeValue, kPicker},

    {kTableSubtitle, kHeading},
    {kTablePrompt, style::kMutedText, {{Attr::Width, kValueWidth}}},
    {kTableValue, style::kBodyText, {{Attr::Width, kPromptWidth}}},

    {kFirstReading, kReading},
    {kFirstReading + 1, kReading},
    {kFirstReading + 2, kReading},
    {kFirstReading + 3, kReading},
    {kOnlyReading, kReading},
    {kVoltageReading, kReading},
};

}  // namespace

StyleTable EngineRowStyles() { return kStyles; }
