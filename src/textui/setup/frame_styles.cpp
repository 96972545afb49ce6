#include "textui/setup/setup_objects.h"
#include "textui/text_screen.h"

namespace {

constexpr uint8_t kTitleColours[] = {0x0F, 0x10};
constexpr uint8_t kStripColours[] = {0x07, 0x10};
constexpr uint8_t kPanelColours[] = {0x01, 0x70};

constexpr FrameStyle Style(FrameKind kind, uint8_t width, uint8_t height, uint8_t row, uint8_t column,
                           const uint8_t (&colours)[2]) {
  return {kind, 1, width, height, row, column, colours[0], colours[1], {}};
}

constexpr FrameStyle kWideStyles[kFrameCount] = {
    Style(FrameKind::Title, 100, 1, 0, 0, kTitleColours),    Style(FrameKind::Tabs, 100, 1, 1, 0, kStripColours),
    Style(FrameKind::Controls, 64, 26, 3, 1, kPanelColours), Style(FrameKind::Help, 32, 11, 3, 67, kPanelColours),
    Style(FrameKind::Legend, 32, 13, 16, 67, kPanelColours), Style(FrameKind::BottomLine, 100, 1, 30, 0, kStripColours),
};

constexpr FrameStyle kNarrowStyles[kFrameCount] = {
    Style(FrameKind::Title, 80, 1, 0, 0, kTitleColours),     Style(FrameKind::Tabs, 80, 1, 1, 0, kStripColours),
    Style(FrameKind::Controls, 51, 20, 3, 1, kPanelColours), Style(FrameKind::Help, 25, 9, 3, 54, kPanelColours),
    Style(FrameKind::Legend, 25, 9, 13, 54, kPanelColours),  Style(FrameKind::BottomLine, 80, 1, 23, 0, kStripColours),
};

}  // namespace

std::span<const FrameStyle, kFrameCount> CurrentFrameStyles() {
  return TextColumns == kMaxTextColumns ? kWideStyles : kNarrowStyles;
}
