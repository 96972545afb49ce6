// Joins the pages of one formset through their references.
#pragma once

#include <span>

#include "forms/records/records.h"

// `pages` are in the tables, in the order of their forms. Gives each reference its target, which is its own page when
// it names no form of the formset, and each page the last page that refers to it as its parent. The first page gets no
// parent, and no chain of parents is left to run in a circle.
[[nodiscard]] EFI_STATUS LinkFormPages(std::span<PageRecord* const> pages);
