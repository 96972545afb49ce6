#include "textui/application.h"

#include "textui/text_screen.h"

namespace {

constexpr uint16_t kNarrowLabelColumn = 24;
constexpr uint16_t kWideLabelColumn = 37;

}  // namespace

void InitTextModeLayout() {
  IgnoreStatus(SetTextModeForScreen(), "the console shows what it can");
  ControlLayout = {.leftMargin = 2,
                   .labelColumn = TextColumns == kMaxTextColumns ? kWideLabelColumn : kNarrowLabelColumn,
                   .valueGap = 2};
}
