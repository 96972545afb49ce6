// The page on which the fans' curves are edited.
#pragma once

#include "platform/partners/fan_curve_table.h"
#include "screens/core/item_tree.h"

// Null while it is not built.
ITEM_NODE* FanPageRoot();

// Builds the page anew from the fans' present settings and shows it.
void OpenFanControlPage();

// A fan's curve in the pixels of a graph `width` x `height`, and back from the fan page's graph.
void CurveToGraph(FanCurve& curve, uint32_t width, uint32_t height);
void GraphToCurve(FanCurve& curve);
// Every curve of the table.
void TableToGraph(FanCurveTable& table, uint32_t width, uint32_t height);
