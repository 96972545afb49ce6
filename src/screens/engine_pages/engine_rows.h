// The rows in which the controls of the forms engine are shown.
#pragma once

#include "screens/core/item_keys.h"
#include "screens/core/style_table.h"

// The keys of an engine page's items, in whichever screen they stand.
enum RowKey : ItemKey {
  kEnginePage = 30748,
  kEnginePageBackdrop = 30749,
  kEnginePageBody = 30750,

  kSettingRow = item_keys::kEngineRows.first,
  kTextRow = 0x10020,  // also a subtitle's
  kClockRow = 0x10021,
  kLinkRow = 0x10022,
  kBackRow = 0x10011,

  kLinkArrow = 30790,
  kBackArrow = 30791,
  kBackButton = item_keys::kEnginePageParts.first,
  kRowSeparator = 30789,

  kPlainPrompt = 0x10001,
  kButtonPrompt = 0x10002,
  kSubtitlePrompt = 0x10005,
  kTextPrompt = 0x10006,
  kCheckboxPrompt = 0x10009,
  kOneOfPrompt = 0x1000B,
  kEngineSubtitlePrompt = 0x1000D,
  kPlainPromptBesideReadings = 0x10013,  // and the four after it
  kOneOfPromptBesideReadings = 0x10018,  // likewise

  kCheckboxValue = 0x10004,
  kActionValue = 0x10003,  // shows nothing, but carries the action's refresh
  kTextValue = 0x10007,
  kOneOfValue = 0x1000A,
  kPasswordValue = 0x1000C,
  kDateValue = 0x1000F,
  kTimeValue = 0x10010,
  kEditValue = 0x10012,

  // The page that lists the memory modules' data.
  kTableSubtitle = 0x1001D,
  kTablePrompt = 0x1001E,
  kTableValue = 0x1001F,

  kFirstReading = 30783,  // and the three after it
  kOnlyReading = 30787,
  kVoltageReading = 30788,
};

// For ApplyStyleTable.
StyleTable EngineRowStyles();

// Appends the control's row, without styles, and gives it; null when memory is short.
ITEM_NODE* CreateControlRow(ITEM_NODE& body, ControlRecord& control);

// Expands the page's templates anew, and gives its body one styled row for each control. Rows that are still right
// stay as they are; otherwise the body loses its widgets.
void SyncPageRows(ITEM_NODE& pageNode);
