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
