#pragma once

#include "gui/controls/base/control.h"

// Fast and Slow choose a series of frames too; the others keep it.
enum class SpinnerSpeed : uint8_t { Fast = 0, Slow = 1, Brisk = 2, AlsoBrisk = 3, Crawling = 4, Steady = 5 };

// A turning fan. Raises nothing.
class CSpinner final : public CControl {
 public:
  CSpinner();

  // An unknown speed changes nothing.
  void SetSpeed(SpinnerSpeed speed);
  // Starting begins a new period. A spinner that is stopped goes on showing its frame.
  void SetRunning(bool on);
  // Shown in place of the frames; 0 for none.
  void SetStillImage(uint16_t index);
  uint16_t GetShownImage() const;

  CElement* GetChildHost() override { return &GetElement(); }

  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override { return false; }

 private:
  // Shown from the last picture down to the first.
  struct Series {
    uint16_t firstImage;
    uint16_t length;
  };
  static const Series kFastSeries, kSlowSeries;

  void OnAnimationFinished(uint32_t tag) override;

  CAnimation frameAnimation_;
  Series series_ = kFastSeries;
  uint16_t frame_ = 0;
  uint16_t stillImage_ = 0;
};
