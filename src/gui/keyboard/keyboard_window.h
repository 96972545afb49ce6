#pragma once

#include "gui/controls/base/control.h"
#include "platform/partners/on_screen_keyboard.h"

// Where the keyboard's picture lies on the screen.
gfx::IntRect GetKeyboardArea(OnScreenKeyboardProtocol& keyboard);

// Shows the picture of the board's keyboard in a frame with a title strip, by which it can be dragged.
class CKeyboardWindow : public CControl {
 public:
  // With null the window keeps its geometry, and shows only what it is given.
  void SetKeyboard(OnScreenKeyboardProtocol* keyboard) { keyboard_ = keyboard; }
  // Takes the keyboard's place and size, and shows `pixels`; with `fetch`, those that the keyboard gives instead.
  void Refresh(bool fetch, ByteView pixels = {});

  CElement& GetPicture() const { return *picture_; }
  // While it is, the pointer belongs to the window, wherever it goes.
  bool IsPressed() const { return pressed_; }

  CElement* GetChildHost() override { return picture_; }
  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override { return false; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnHoverEnter(const PointerEvent&) override {}
  void OnHoverLeave(const PointerEvent&) override {}
  void OnXChanged() override { PlacePicture(); }
  void OnYChanged() override { PlacePicture(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

 private:
  void FrameArea(const gfx::IntRect& area);
  void FetchPicture(const gfx::IntRect& area);
  void ShowPixels(ByteView pixels);
  void PlacePicture();
  void KeepOnScreen();

  OnScreenKeyboardProtocol* keyboard_ = nullptr;
  CElement* picture_ = nullptr;
  int32_t titleHeight_ = 15;
  bool pressed_ = false;
};
