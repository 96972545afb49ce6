#pragma once

#include "gui/element/layout.h"

// A layout that knows how much height its children need. The host's LaidOut listeners hear when that changes.
class CMeasuringLayout : public CLayout {
 public:
  // In pixels of the screen. They take effect at the next LayOut.
  void SetLeftMargin(int32_t margin) { left_ = margin; }
  void SetTopMargin(int32_t margin) { top_ = margin; }
  void SetColumnGap(int32_t gap) { columnGap_ = gap; }
  void SetRowGap(int32_t gap) { rowGap_ = gap; }

  // With the top margin above and below; 0 when nothing shows.
  int32_t GetContentHeight() const { return contentHeight_; }

  void LayOut(CElement& host) final;

 protected:
  virtual void PlaceChildren(CElement& host) = 0;
  // Whether the children behind a hidden one count towards the height.
  virtual bool MeasuresPastHiddenChild() const = 0;

  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t columnGap_ = 0;
  int32_t rowGap_ = 0;

 private:
  int32_t Measure(const CElement& host) const;

  int32_t contentHeight_ = 0;
  bool placing_ = false;
};
