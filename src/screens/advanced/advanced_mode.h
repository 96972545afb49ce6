// Advanced mode: a fixed frame with a strip of tabs, in which the engine's pages are shown one at a time.
#pragma once

#include "screens/core/item_keys.h"
#include "screens/core/style_table.h"

enum FrameKey : ItemKey {
  kAdvancedFrame = item_keys::kAdvancedFrame.first,
  kFrameBackground = 30721,
  kFrameFooter = 30722,
  kHelpRule = 30723,
  kFrameWordmark = 30724,
  kFrameTitle = 30725,
  kFrameVersionLine = 30726,

  kTopBar = 30727,
  kFrameClockPanel = 30728,
  kFrameClock = 30729,
  kTopBarRule = 30730,
  kTabRule = 30731,
  kMenuBar = 30732,
  kHotKeysButton = 30733,
  kSearchButton = 30734,
  kFavouritesButton = 30735,
  kLanguageButton = 30738,
  kFanControlButton = 30739,

  kSetupArea = 30743,
  kTabStrip = 30744,
  kTab = 30745,
  kPageArea = 30747,
  kHelpIcon = 30752,
  kHelpLine = 30753,

  kMonitorPanel = 30754,
  kMonitorGroups = 30755,
  kMonitorHeading = 30756,
  kMonitorIcon = 30757,
  kMonitorTitle = 30758,
  kMonitorGroupTitle = 30759,
  kMonitorCell = 30760,
  kMonitorWideCell = 30761,  // the last of an odd number
  kMonitorName = 30762,
  kMonitorWideName = 30763,
  kMonitorValue = 30764,
  kMonitorWideValue = 30765,
  kMonitorSeparator = 30766,
  kMonitorGroupHeading = 30769,

  kBottomBar = 30767,
  kLastModifiedButton = 30770,
  kBottomBarRule = 30771,
  kSimpleModeButton = 30772,
  kFaqButton = 30773,
};

// Builds the frame, its tabs and their pages. gScreens->advancedFrame stays null when memory is short.
void CreateAdvancedMode();

StyleTable AdvancedFrameStyles();

// Null without a frame.
ITEM_NODE* FindFrameItem(FrameKey key);

// A row's rowFocus handler: fills and empties the help line.
void OnRowFocus(ITEM_RECORD& row, void* leaving);
// The same for the row that leads up a level, which says how.
void OnBackRowFocus(ITEM_RECORD& row, void* leaving);
// The help of the row that has the focus, read again: in a new language, say.
void RenewHelpLine();
