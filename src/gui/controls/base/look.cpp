#include "gui/controls/base/look.h"

#include "gui/element/element.h"

void ImageReference::Assign(const EFI_GUID& guid, uint16_t pictureIndex) {
  if (pictureIndex == 0) {
    file = guid;
  } else {
    set = guid;
    index = pictureIndex;
  }
}

bool ImageReference::ShowOn(CElement& element) const {
  if (!*this) return false;
  element.SetImageByFileGuid(file.value_or(set), file ? 0 : index);
  return true;
}

bool ShowPicture(CElement& element, const ImageReference& picture) {
  if (!picture.ShowOn(element)) return false;
  element.SetDrawImage(true);
  return true;
}

void HidePicture(CElement& element) {
  if (element.GetDrawImage()) element.SetDrawImage(false);
}

void ShowTextColor(CElement& element, gfx::Color color) {
  if (color != 0 && color != element.GetColor()) element.SetColor(color);
}

void ShowFillColor(CElement& element, gfx::Color color) {
  if (color != element.GetFillColor()) element.SetFillColor(color);
}
