#pragma once

#include <cstdint>

// A position on the screen.
struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// At most `distance` apart on each axis.
constexpr bool AreNear(ScreenPoint a, ScreenPoint b, int32_t distance) {
  return a.x - b.x <= distance && b.x - a.x <= distance && a.y - b.y <= distance && b.y - a.y <= distance;
}

// Gets the pointer's events while it is in the application's table, which it leaves at the latest when it is destroyed.
class CPointerListener {
 public:
  CPointerListener(const CPointerListener&) = delete;
  CPointerListener& operator=(const CPointerListener&) = delete;

  virtual void OnPointerMove(ScreenPoint) {}
  virtual void OnLeftDown(ScreenPoint) {}
  virtual void OnLeftUp(ScreenPoint) {}
  virtual void OnRightDown(ScreenPoint) {}
  virtual void OnRightUp(ScreenPoint) {}
  virtual void OnAuxButton(ScreenPoint) {}
  virtual void ClearHover() {}

 protected:
  CPointerListener() = default;
  ~CPointerListener();
};
