// The attributes that every control takes.
#include "gui/controls/base/control.h"

namespace {

// In the order of Look: normal, focused, disabled, hover, hover and focused.
using enum Attr;
constexpr ByLook<Attr> kTextColors{TextColor, TextColorFocused, TextColorDisabled, TextColorHover,
                                   TextColorHoverFocused};
constexpr ByLook<Attr> kFillColors{FillColor, FillColorFocused, FillColorDisabled, FillColorHover,
                                   FillColorHoverFocused};
constexpr ByLook<Attr> kFrameColors{FrameColor, FrameColorFocused, FrameColorDisabled, FrameColorHover,
                                    FrameColorHoverFocused};
constexpr ByLook<Attr> kFaceColors{FaceColor, FaceColorFocused, FaceColorDisabled, FaceColorHover,
                                   FaceColorHoverFocused};
constexpr ByLook<Attr> kImageFiles{ImageFile, ImageFileFocused, End, ImageFileHover, ImageFileHoverFocused};
constexpr ByLook<Attr> kImageSets{ImageSet, ImageSetFocused, End, ImageSetHover, ImageSetHoverFocused};
constexpr ByLook<Attr> kImages{Image, ImageFocused, End, ImageHover, ImageHoverFocused};
constexpr ByLook<Attr> kIconSets{IconSet, IconSetFocused, IconSetDisabled, IconSetHover, IconSetHoverFocused};
constexpr ByLook<Attr> kIcons{Icon, IconFocused, IconDisabled, IconHover, IconHoverFocused};

constexpr std::pair<Attr, void (CElement::*)(int32_t)> kElementLengths[] = {
    {X, &CElement::SetX}, {Y, &CElement::SetY}, {Width, &CElement::SetWidth}, {Height, &CElement::SetHeight}};

constexpr std::pair<Attr, void (CElement::*)(bool)> kElementSwitches[] = {
    {AutoHeight, &CElement::SetAutoHeight},
    {AutoWidth, &CElement::SetAutoWidth},
    {AutoSize, &CElement::SetAutoSize},
    {Focusable, &CElement::SetFocusable},
    {HighlightFollowsFocus, &CElement::SetHighlightFollowsFocus},
    {ForwardKeys, &CElement::SetForwardKeys},
    {DrawFace, &CElement::SetBackground},
    {DrawFrame, &CElement::SetBorder},
    {DrawGlow, &CElement::SetGlow},
};

}  // namespace

void CControl::ApplyAttributes(AttributeList attributes) {
  fontFile_.reset();
  for (const Look look : kLooks) images_[look].file.reset();
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    ApplyToElement(attribute);
    StoreColor(attribute);
    ApplyImage(attribute);
    StoreParameter(attribute);
  }
}

void CControl::ApplyToElement(const ATTRIBUTE_RECORD& attribute) {
  CElement &element = GetElement(), &content = GetContentElement();
  for (const auto& [id, set] : kElementLengths) {
    if (id == attribute.id) (element.*set)(attribute.Int());
  }
  for (const auto& [id, set] : kElementSwitches) {
    if (id == attribute.id) (element.*set)(attribute.Flag());
  }
  switch (attribute.id) {
    case TextColor: return element.SetColor(attribute.Color());
    case FillColor: return element.SetFillColor(attribute.Color());
    case Alpha: return element.SetAlpha(attribute.Int());
    case MarginX:
      element.SetMarginX(attribute.Int());
      content.SetMarginX(attribute.Int());
      return content.SetX(attribute.Int());
    case MarginY:
      element.SetMarginY(attribute.Int());
      content.SetMarginY(attribute.Int());
      return content.SetY(attribute.Int());
    default: return;
  }
}

void CControl::StoreColor(const ATTRIBUTE_RECORD& attribute) {
  if (const auto look = LookOf(kTextColors, attribute.id)) textColors_[*look] = attribute.Color();
  if (const auto look = LookOf(kFillColors, attribute.id)) fillColors_[*look] = attribute.Color();
  if (const auto look = LookOf(kFrameColors, attribute.id)) frameColors_[*look] = attribute.Color();
  if (const auto look = LookOf(kFaceColors, attribute.id)) faceColors_[*look] = attribute.Color();
}

// The element shows each picture as it comes, whatever its look; the next refresh of the look puts that right.
void CControl::ApplyImage(const ATTRIBUTE_RECORD& attribute) {
  const auto showFromSet = [this](const ImageReference& image) {
    if (image.index != 0) GetElement().SetImageByFileGuid(image.set, image.index);
  };
  if (const auto look = LookOf(kImageFiles, attribute.id)) {
    images_[*look].file = attribute.Guid();
    images_[*look].ShowOn(GetElement());
  }
  if (const auto look = LookOf(kImageSets, attribute.id)) {
    images_[*look].set = attribute.Guid();
    showFromSet(images_[*look]);
  }
  if (const auto look = LookOf(kImages, attribute.id)) {
    images_[*look].index = attribute.Index();
    showFromSet(images_[*look]);
  }
  if (const auto look = LookOf(kIconSets, attribute.id)) icons_[*look].set = attribute.Guid();
  if (const auto look = LookOf(kIcons, attribute.id)) icons_[*look].index = attribute.Index();
}

void CControl::StoreParameter(const ATTRIBUTE_RECORD& attribute) {
  switch (attribute.id) {
    case FontFile: fontFile_ = attribute.Guid(); break;
    case FontSize: fontSize_ = attribute.Int(); break;
    case ExtraColor: extraColor_ = attribute.Color(); break;
    case ListDirection: container_.direction = attribute.As<Orientation>(); break;
    case ListExtraSize: container_.extraSize = attribute.Int(); break;
    case LayoutLeft: container_.left = attribute.Int(); break;
    case LayoutTop: container_.top = attribute.Int(); break;
    case LayoutColumnGap: container_.columnGap = attribute.Int(); break;
    case LayoutRowGap: container_.rowGap = attribute.Int(); break;
    case ListStart: container_.start = attribute.Int(); break;
    case ListSpacing: container_.spacing = attribute.Int(); break;
    default: break;
  }
}
