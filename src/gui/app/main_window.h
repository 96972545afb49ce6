#pragma once

#include "gui/widget/text_badge.h"
#include "gui/widget/widget.h"

enum class CursorShape { Arrow, Hand };

// The top of the element tree. Its own element, as large as the screen, is the parent of every page and dialog; above
// that lie the badge and the cursor.
class CMainWindow final : public CWidget {
 public:
  // Builds the tree and hands it to the compositor and the input dispatcher. False when memory is short.
  [[nodiscard]] static bool Open(int32_t width, int32_t height);
  // Destroys every element.
  static void Close();
  static bool IsOpen();
  // Only while it is open.
  static CMainWindow& GetInstance();

  int32_t GetWidth() const { return GetElement().GetWidth(); }
  int32_t GetHeight() const { return GetElement().GetHeight(); }
  CTextBadge& GetBadge() const { return *badge_; }
  CElement& GetCursor() const { return *cursor_; }
  void SetCursorShape(CursorShape shape);

 protected:
  bool Build() override;

 private:
  CTextBadge* badge_ = nullptr;
  CElement* cursor_ = nullptr;
};
