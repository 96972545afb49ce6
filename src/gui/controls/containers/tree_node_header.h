#pragma once

#include "gui/widget/widget.h"

// The strip behind the label of a tree node: its highlight, its arrow and the icon at its right end. It has a layer of
// its own, because an open node can be many screens high.
class CTreeNodeHeader final : public CWidget {
 public:
  struct Appearance {
    gfx::Color bar = gfx::kTransparent;
    EFI_GUID imageSet{};
    uint16_t arrow = 0;  // 0: none
    uint16_t icon = 0;

    bool operator==(const Appearance&) const = default;
  };

  static int32_t Height();

  void Show(const Appearance& appearance);
  void Paint(gfx::Canvas& canvas) override;

 private:
  const gfx::Bitmap* Picture(uint16_t index) const;

  Appearance appearance_;
};
