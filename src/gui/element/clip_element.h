#pragma once

#include "gui/element/element.h"

// The scrolling content of a vertical list. It differs only in its class, by which containers recognise it.
class CClipElement final : public CElement {
 public:
  bool IsClipElement() const override { return true; }
};
