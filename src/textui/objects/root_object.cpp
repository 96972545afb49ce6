#include "textui/objects/root_object.h"

namespace {

[[nodiscard]] EFI_STATUS RootObjectCreate(RootObject*& object) {
  if (!object) object = new RootObject();
  if (!object) return EFI_OUT_OF_RESOURCES;
  object->methods = &RootObject::Class;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS RootObjectDestroy(RootObject* object, bool free) {
  if (free) delete object;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS RootObjectSetCallback(RootObject& object, void* context, RootObject::Callback callback,
                                               CallbackData* data) {
  object.callbackContext = context;
  object.callback = callback;
  object.callbackData = data;
  return EFI_SUCCESS;
}

}  // namespace

constinit RootObject::Methods RootObject::Class{
    .Create = RootObjectCreate,
    .Destroy = RootObjectDestroy,
    .Initialize = DoNothing,
    .Draw = DoNothing,
    .HandleInput = Decline,
    .SetCallback = RootObjectSetCallback,
};
