// The one place where the editors call up into the screens.
#pragma once

#include "gui/controls/base/item.h"
#include "textui/message_calls.h"

class CEditorHost {
 public:
  // Shows the message with a single Ok button and waits for it; then shows the current page with `item` focused.
  virtual void RunEntryError(const MessageDescriptor& message, ItemId item) = 0;
  // Shows the message in the confirm dialog and returns at once. Either button leads back to the current page.
  virtual void ShowLineLimitWarning(const MessageDescriptor& message) = 0;
  // Whether that password field hands over its whole text on Enter. Others report only their keys.
  virtual bool TakesPasswordText(ItemId item) const = 0;

 protected:
  ~CEditorHost() = default;
};

// The screens set it while they exist. Without one, an entry is refused in silence.
inline constinit CEditorHost* gEditorHost = nullptr;
