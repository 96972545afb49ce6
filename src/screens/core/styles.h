// The looks that the screens share. A style table adds the place, and may override anything.
#pragma once

#include <array>
#include <tuple>

#include "gui/controls/buttons/button.h"
#include "gui/controls/choices/toggle_switch.h"
#include "gui/display/screen_metrics.h"
#include "gui/theme.h"
#include "image_ids.h"

namespace style {

template <size_t N>
constexpr std::array<ATTRIBUTE_RECORD, N> Of(ATTRIBUTE_RECORD (&&attributes)[N]) {
  return std::to_array(std::move(attributes));
}

// One style after another, so that the later ones override.
template <size_t... N>
constexpr auto Join(const std::array<ATTRIBUTE_RECORD, N>&... styles) {
  return std::apply([](auto... each) { return std::array{each...}; }, std::tuple_cat(styles...));
}

// Labels. They are as high as their text, and wrap at their width.

constexpr auto Text(int32_t size, gfx::Color color) {
  return Of({{Attr::FontSize, size},
             {Attr::TextColor, color},
             {Attr::TextColorDisabled, theme::kTextDisabled},
             {Attr::AutoHeight, true}});
}

inline constexpr auto kTitleText = Text(theme::kTitleSize, theme::kText);
inline constexpr auto kBodyText = Text(theme::kBodySize, theme::kText);
inline constexpr auto kMutedText = Text(theme::kBodySize, theme::kTextMuted);
inline constexpr auto kAccentText = Text(theme::kBodySize, theme::kAccent);
inline constexpr auto kSmallText = Text(theme::kSmallSize, theme::kTextMuted);

// Buttons

inline constexpr auto kButton = Of({
    {Attr::Width, theme::kButtonWidth},
    {Attr::Height, theme::kButtonHeight},
    {Attr::FontSize, theme::kBodySize},
    {Attr::MultiLineLabel, true},
    {Attr::TextAlign, TextHAlign::Centre},
    {Attr::TextVAlign, TextVAlign::Lowered},
    {Attr::TextColor, theme::kText},
    {Attr::TextColorHover, theme::kText},
    {Attr::TextColorFocused, theme::kTextOnAccent},
    {Attr::TextColorHoverFocused, theme::kTextOnAccent},
    {Attr::TextColorDisabled, theme::kTextDisabled},
    {Attr::FillColor, theme::kControl},
    {Attr::FillColorHover, theme::kControlHover},
    {Attr::FillColorFocused, theme::kAccent},
    {Attr::FillColorHoverFocused, theme::kAccent},
    {Attr::FillColorDisabled, theme::kHoverFill},
});

inline constexpr auto kDialogButton = kButton;

// An icon and a word without a face, as in the bars. It is as wide as they are.
constexpr auto Link(uint16_t icon, uint16_t litIcon) {
  return Of({
      {Attr::Height, theme::kFieldHeight},
      {Attr::FontSize, theme::kBodySize},
      {Attr::FaceAutoSize, true},
      {Attr::IconLayout, IconLayout::Left},
      {Attr::IconSize, theme::kIconSize},
      {Attr::Icon, icon},
      {Attr::IconHover, litIcon},
      {Attr::IconFocused, litIcon},
      {Attr::IconHoverFocused, litIcon},
      {Attr::IconDisabled, icon},
      {Attr::TextColor, theme::kTextMuted},
      {Attr::TextColorHover, theme::kText},
      {Attr::TextColorFocused, theme::kAccent},
      {Attr::TextColorHoverFocused, theme::kAccent},
      {Attr::TextColorDisabled, theme::kTextDisabled},
  });
}

// Fields. Their frame lies three pixels inside the control, which leaves room for a glow.

inline constexpr auto kField = Of({
    {Attr::Width, theme::kFieldWidth},
    {Attr::Height, theme::kFramedFieldHeight},
    {Attr::FontSize, theme::kBodySize},
    {Attr::TextAlign, TextVAlign::Lowered},
    {Attr::TextX, theme::kFieldTextInset},
    {Attr::TextColor, theme::kText},
    {Attr::TextColorHover, theme::kText},
    {Attr::TextColorFocused, theme::kText},
    {Attr::TextColorHoverFocused, theme::kText},
    {Attr::TextColorDisabled, theme::kTextDisabled},
    {Attr::FaceColor, theme::kField},
    {Attr::FaceColorHover, theme::kField},
    {Attr::FaceColorFocused, theme::kField},
    {Attr::FaceColorHoverFocused, theme::kField},
    {Attr::FaceColorDisabled, theme::kSurface},
    {Attr::FrameColor, theme::kLine},
    {Attr::FrameColorHover, theme::kTextMuted},
    {Attr::FrameColorFocused, theme::kAccent},
    {Attr::FrameColorHoverFocused, theme::kAccent},
    {Attr::FrameColorDisabled, theme::kHoverFill},
});

inline constexpr auto kEditBox = kField;

inline constexpr auto kTextInput = Join(kField, Of({{Attr::TextAlign, TextVAlign::Top},
                                                    {Attr::MarginY, theme::kGap},
                                                    {Attr::FillColor, theme::kField},
                                                    {Attr::FillColorFocused, theme::kFocusFill}}));

inline constexpr auto kListEntries = Of({
    {Attr::FontSize, theme::kBodySize},
    {Attr::EntryTextColor, theme::kText},
    {Attr::EntryTextColorHover, theme::kText},
    {Attr::EntryTextColorFocused, theme::kTextOnAccent},
    {Attr::EntryTextColorHoverFocused, theme::kTextOnAccent},
    {Attr::EntryFillColor, theme::kField},
    {Attr::EntryFillColorHover, theme::kHoverFill},
    {Attr::EntryFillColorFocused, theme::kAccent},
    {Attr::EntryFillColorHoverFocused, theme::kAccent},
});

inline constexpr auto kListBox = Join(kListEntries, Of({
                                                        {Attr::Width, theme::kFieldWidth},
                                                        {Attr::TextColorDisabled, theme::kTextDisabled},
                                                        {Attr::FaceColor, theme::kField},
                                                        {Attr::FrameColor, theme::kLine},
                                                    }));

inline constexpr auto kDropButton = Of({
    {Attr::MarginX, 1},
    {Attr::DropButtonWidth, theme::kDropButtonSize},
    {Attr::DropButtonHeight, theme::kDropButtonSize},
    {Attr::Image, kImageDrop},
    {Attr::ImageHover, kImageDropLit},
    {Attr::ImageFocused, kImageDropLit},
    {Attr::ImageHoverFocused, kImageDropLit},
});

inline constexpr auto kOptionBox = Join(kField, kListEntries, kDropButton);

inline constexpr auto kPicker = Of({
    {Attr::TextColorFocused, theme::kAccent},
    {Attr::LayoutColumnGap, theme::kSmallGap},
    {Attr::LayoutRowGap, theme::kSmallGap},
    {Attr::PickerFieldWidth, theme::picker::kFieldWidth},
    {Attr::PickerFieldHeight, theme::picker::kFieldHeight},
    {Attr::IncrementImage, kImageIncrement},
    {Attr::IncrementImageHover, kImageIncrementLit},
    {Attr::IncrementImageFocused, kImageIncrementLit},
    {Attr::DecrementImage, kImageDecrement},
    {Attr::DecrementImageHover, kImageDecrementLit},
    {Attr::DecrementImageFocused, kImageDecrementLit},
    {Attr::ConfirmImage, kImageWideTile},
    {Attr::ConfirmImageHover, kImageWideTileLit},
    {Attr::ConfirmImageFocused, kImageWideTileLit},
    {Attr::CancelImage, kImageWideTile},
    {Attr::CancelImageHover, kImageWideTileLit},
    {Attr::CancelImageFocused, kImageWideTileLit},
});

inline constexpr auto kDatePicker = Join(kField, kPicker);
inline constexpr auto kTimePicker = kDatePicker;

// Choices between two

inline constexpr auto kSwitch = Of({
    {Attr::Width, theme::kSwitchWidth},
    {Attr::Height, theme::kFieldHeight},
    {Attr::FontSize, theme::kSmallSize},
    {Attr::TextColor, theme::kText},
    {Attr::TextColorHover, theme::kText},
    {Attr::TextColorFocused, theme::kText},
    {Attr::TextColorHoverFocused, theme::kText},
    {Attr::TextColorDisabled, theme::kTextDisabled},
    {Attr::SwitchOn, kImageSwitchOn},
    {Attr::SwitchOff, kImageSwitchOff},
    {Attr::SwitchOnHover, kImageSwitchOnHover},
    {Attr::SwitchOffHover, kImageSwitchOffHover},
    {Attr::SwitchOnFocused, kImageSwitchOnFocused},
    {Attr::SwitchOffFocused, kImageSwitchOffFocused},
    {Attr::SwitchOnHoverFocused, kImageSwitchOnFocused},
    {Attr::SwitchOffHoverFocused, kImageSwitchOffFocused},
    {Attr::SwitchOnDisabled, kImageSwitchOnDisabled},
    {Attr::SwitchOffDisabled, kImageSwitchOffDisabled},
});

inline constexpr auto kCheckBox = Of({
    {Attr::Width, theme::kIconSize},
    {Attr::Height, theme::kIconSize},
    {Attr::Image, kImageBox},
    {Attr::ImageHover, kImageBoxTicked},
    {Attr::ImageFocused, kImageBoxRing},
    {Attr::ImageHoverFocused, kImageBoxTickedLit},
});

// Displays

inline constexpr auto kValueBar =
    Of({{Attr::Width, theme::kFieldWidth}, {Attr::Height, theme::kGap}, {Attr::FillColor, theme::kField}});
inline constexpr auto kSeparator = Of({{Attr::Height, theme::kGap}, {Attr::TextColor, theme::kLine}});

inline constexpr auto kClock = Of({
    {Attr::TextColor, theme::kText},
    {Attr::TextColorHover, theme::kAccent},
    {Attr::TextColorFocused, theme::kAccent},
    {Attr::Icon, kImageClockSettings},
});

// Pages of their own

inline constexpr auto kFullScreen = Of({{Attr::Width, kDesignWidth}, {Attr::Height, kDesignHeight}});
inline constexpr auto kPageTitle = Text(50, theme::kText);

// Dialogs

inline constexpr auto kDimmer = Of({
    {Attr::Width, kDesignWidth},
    {Attr::Height, kDesignHeight},
    {Attr::FillColor, theme::kDimmer},
    {Attr::Alpha, theme::kDimmerAlpha},
});

inline constexpr auto kDialogPanel = Of({{Attr::FillColor, theme::kPanel}});

}  // namespace style
