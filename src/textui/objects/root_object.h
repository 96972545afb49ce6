// The objects of the text-mode interface. A class is a writable table of functions, so that a board can replace single
// methods while the program runs. A slot that a class inherits goes through its base's table at each call, and so
// follows such a replacement too.
//
//   struct Label : ControlBase {
//     using Base = ControlBase;
//     static Methods Class;
//   };
//
//   constinit Label::Methods Label::Class = [] {
//     auto methods = InheritMethods<Label>();
//     methods.Draw = Method<LabelDraw>;  // EFI_STATUS LabelDraw(Label& label)
//     return methods;
//   }();
#pragma once

#include <memory>

#include "forms/records/records.h"
#include "textui/objects/input_action.h"

enum class ObjectCallbackKind : uint32_t {
  OpenPage = 1,
  ValueChanged = 2,
  MessageBoxResult = 3,
  PasswordEntered = 7,
  PageChosen = 8,
  EntryChosen = 9,
};

// What an object reports to its owner. The kind says which fields it fills.
struct CallbackData {
  ObjectCallbackKind kind;
  uint16_t index = 0;  // of a page, a button or a list entry
  uint32_t variableIndex = 0;
  uint32_t offset = 0;
  uint32_t width = 0;
  const void* value = nullptr;
};

struct RootObject : PoolObject {
  // Null data means that the user cancelled.
  using Callback = StatusFunction<EFI_STATUS (*)(void* context, RootObject& object, const CallbackData* data)>;

  struct Methods {
    // Allocates the object unless one is given. What a failure leaves in `object` is the caller's to destroy.
    EFI_NODISCARD EFI_STATUS (*Create)(RootObject*& object);
    // Takes the object off the screen; its buffers go when it is freed. Null is allowed.
    EFI_NODISCARD EFI_STATUS (*Destroy)(RootObject* object, bool free);
    EFI_NODISCARD EFI_STATUS (*Initialize)(RootObject& object, const ControlRecord& record);
    EFI_NODISCARD EFI_STATUS (*Draw)(RootObject& object);
    // EFI_UNSUPPORTED declines the input, so that the caller offers it to the next object.
    EFI_NODISCARD EFI_STATUS (*HandleInput)(RootObject& object, InputAction& action);
    EFI_NODISCARD EFI_STATUS (*SetCallback)(RootObject& object, void* context, Callback callback, CallbackData* data);

    template <class Base>
    constexpr void ForwardTo();
  };
  static Methods Class;

  [[nodiscard]] EFI_STATUS Initialize(const ControlRecord& record) { return methods->Initialize(*this, record); }
  [[nodiscard]] EFI_STATUS Draw() { return methods->Draw(*this); }
  [[nodiscard]] EFI_STATUS HandleInput(InputAction& action) { return methods->HandleInput(*this, action); }
  [[nodiscard]] EFI_STATUS SetCallback(void* context, Callback function, CallbackData* data) {
    return methods->SetCallback(*this, context, function, data);
  }

  // Does nothing without a callback; gives what the owner made of the report.
  [[nodiscard]] EFI_STATUS Report(const CallbackData* data) {
    return callback ? callback(callbackContext, *this, data) : EFI_SUCCESS;
  }

  Methods* methods = nullptr;
  Callback callback = nullptr;
  void* callbackContext = nullptr;
  CallbackData* callbackData = nullptr;  // the owner's
};

// Making and owning objects

struct ObjectDeleter {
  void operator()(RootObject* object) const {
    IgnoreStatus(object->methods->Destroy(object, true), "released on the way out: nothing is left to undo");
  }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

// Null when memory runs out.
template <class T>
ObjectPtr<T> MakeObject() {
  RootObject* created = nullptr;
  const EFI_STATUS status = T::Class.Create(created);
  ObjectPtr<T> object{static_cast<T*>(created)};
  return EFI_ERROR(status) ? nullptr : std::move(object);
}

// What to fill slots with. Each takes its arguments from the slot that it is assigned to.

template <class... Arguments>
[[nodiscard]] EFI_STATUS Decline(Arguments...) {
  return EFI_UNSUPPORTED;
}

template <class... Arguments>
[[nodiscard]] EFI_STATUS DoNothing(Arguments...) {
  return EFI_SUCCESS;
}

template <class Base, auto slot, class... Arguments>
[[nodiscard]] EFI_STATUS Forward(Arguments... arguments) {
  return (Base::Class.*slot)(arguments...);
}

// Names the class that a function takes its object as; only its type is used.
template <class T, class Result, class... Arguments>
T& ReceiverOf(Result (*)(T&, Arguments...));

// For a function that takes the object as its own class.
template <auto function, class Object, class... Arguments>
[[nodiscard]] EFI_STATUS Method(Object& object, Arguments... arguments) {
  return function(static_cast<decltype(ReceiverOf(function))>(object), arguments...);
}

template <class T>
[[nodiscard]] EFI_STATUS CreateObject(RootObject*& object) {
  if (!object) object = new T();
  if (!object) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS status = T::Base::Class.Create(object);
  object->methods = &T::Class;
  return status;
}

template <class T>
void KeepAsItIs(T&) {}

// `cleanUp` takes the object as a T&, and cannot fail.
template <class T, auto cleanUp = KeepAsItIs<T>>
[[nodiscard]] EFI_STATUS DestroyObject(RootObject* object, bool free) {
  if (!object) return EFI_SUCCESS;
  cleanUp(*static_cast<T*>(object));
  IgnoreStatus(T::Base::Class.Destroy(object, false), "released on the way out: nothing is left to undo");
  if (free) delete static_cast<T*>(object);
  return EFI_SUCCESS;
}

template <class Base>
constexpr void RootObject::Methods::ForwardTo() {
  Initialize = Forward<Base, &Methods::Initialize>;
  Draw = Forward<Base, &Methods::Draw>;
  HandleInput = Forward<Base, &Methods::HandleInput>;
  SetCallback = Forward<Base, &Methods::SetCallback>;
}

// The table of a class that overrides nothing yet. The slots that its base lacks are empty.
template <class T>
constexpr typename T::Methods InheritMethods() {
  typename T::Methods methods{};
  static_cast<typename T::Base::Methods&>(methods).template ForwardTo<typename T::Base>();
  methods.Create = CreateObject<T>;
  methods.Destroy = DestroyObject<T>;
  return methods;
}
