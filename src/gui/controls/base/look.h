// The five looks of a control, and what it keeps for each.
#pragma once

#include <array>
#include <optional>

#include "gui/controls/base/attributes.h"
#include "platform/partners/image_set.h"

class CElement;

enum class Look : uint8_t { Normal, Focused, Disabled, Hover, HoverFocused };

inline constexpr Look kLooks[] = {Look::Normal, Look::Focused, Look::Disabled, Look::Hover, Look::HoverFocused};

template <class T>
struct ByLook {
  T normal{}, focused{}, disabled{}, hover{}, hoverFocused{};

  constexpr T& operator[](Look look) { return this->*kMembers[static_cast<size_t>(look)]; }
  constexpr const T& operator[](Look look) const { return this->*kMembers[static_cast<size_t>(look)]; }

 private:
  static constexpr T ByLook::*kMembers[] = {&ByLook::normal, &ByLook::focused, &ByLook::disabled, &ByLook::hover,
                                            &ByLook::hoverFocused};
};

// The look whose attribute is `id`, if any.
constexpr std::optional<Look> LookOf(const ByLook<Attr>& ids, Attr id) {
  for (const Look look : kLooks) {
    if (id != Attr::End && ids[look] == id) return look;
  }
  return std::nullopt;
}

// A picture: a whole file, or else one of a set.
struct ImageReference {
  std::optional<EFI_GUID> file;
  EFI_GUID set = kGuiImageSetGuid;
  uint16_t index = 0;  // 0: none

  explicit operator bool() const { return file || index != 0; }
  // Index 0 names a whole file.
  void Assign(const EFI_GUID& guid, uint16_t pictureIndex);
  // False, with the element left as it is, when there is no picture.
  bool ShowOn(CElement& element) const;
};

// Also switches the element's picture on. False, with the element left as it is, when there is no picture.
bool ShowPicture(CElement& element, const ImageReference& picture);
void HidePicture(CElement& element);

// These repaint the element only for a change. A text colour of 0 keeps the present one.
void ShowTextColor(CElement& element, gfx::Color color);
void ShowFillColor(CElement& element, gfx::Color color);
