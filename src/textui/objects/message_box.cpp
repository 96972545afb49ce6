#include "textui/objects/message_box.h"

#include <algorithm>

#include "base/state.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/string_width.h"
#include "lib/text.h"
#include "textui/graphics_screen.h"
#include "textui/objects/message_box_buttons.h"
#include "textui/text_layout.h"

namespace {

constexpr UINTN kWidestBox = 45;
constexpr uint16_t kRowsAroundMessage = 4;
constexpr uint16_t kButtonRows = 2;
constexpr uint8_t kEscapeButton = 1;

// By colour kind.
constexpr uint8_t kAttributes[] = {
    EFI_TEXT_ATTR(EFI_WHITE, EFI_BLUE),      EFI_TEXT_ATTR(EFI_BLUE, EFI_LIGHTGRAY),
    EFI_TEXT_ATTR(EFI_WHITE, EFI_BLUE),      EFI_TEXT_ATTR(EFI_WHITE, EFI_GREEN),
    EFI_TEXT_ATTR(EFI_WHITE, EFI_RED),       EFI_TEXT_ATTR(EFI_WHITE, EFI_RED),
    EFI_TEXT_ATTR(EFI_WHITE, EFI_LIGHTGRAY), EFI_TEXT_ATTR(EFI_WHITE, EFI_LIGHTGRAY),
};

[[nodiscard]] EFI_STATUS MessageBoxCreate(RootObject*& object) {
  if (const EFI_STATUS status = CreateObject<MessageBox>(object); EFI_ERROR(status)) return status;
  auto& box = static_cast<MessageBox&>(*object);
  box.memo = MakeObject<MemoControl>();
  return box.memo ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

void RestoreScreen(MessageBox& box) { RestoreTextScreen(std::move(box.savedScreen)); }

PoolPtr<CHAR16> LoadTitle(EFI_STRING_ID id) {
  if (id == 0) return nullptr;
  auto title = id == kNoString ? nullptr : GetHiiString(kEngineStrings, id);
  return title ? std::move(title) : DuplicateString(u" ");
}

UINTN ChooseWidth(const MessageBox& box) {
  const UINTN message = GetMultiLineStringWidth(box.descriptor.handle, box.descriptor.message);
  const UINTN width = std::max(message, GetTextColumns(box.title.get())) + 4;
  const UINTN footer = GetTextColumns(box.footer.get());
  return std::min(footer + 4 > width ? footer + 8 : width, kWidestBox);
}

// The rows that the box needs at its width.
uint16_t LayOutMessage(MessageBox& box) {
  uint16_t lines = 0;
  IgnoreStatus(box.memo->SetSize(box.width - 2, 0),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  IgnoreStatus(box.memo->GetHeight(nullptr, lines),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  lines = std::min<UINTN>(lines, TextRows);
  IgnoreStatus(box.memo->SetSize(box.width - 2, lines + 1),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  return lines + kRowsAroundMessage + (box.ButtonKind() == kBoxNoButtons ? 0 : kButtonRows);
}

// During POST, what lies under the box is the POST screen's to repair.
void TakeScreen(MessageBox& box) {
  if (PostState == PostPhase::SetupRunning) box.savedScreen = SaveTextScreen();
  if (PostState == PostPhase::Booting) {
    ClearGopScreen();
    ClearTextScreen();
  }
}

[[nodiscard]] EFI_STATUS MessageBoxInitialize(MessageBox& box, const ControlRecord& record) {
  if (const EFI_STATUS status = PopupWindow::Class.Initialize(box, record); EFI_ERROR(status)) return status;
  box.descriptor = *reinterpret_cast<const MessageDescriptor*>(record.opcode);
  box.record.opcode = &box.descriptor.header;
  const uint8_t attribute = kAttributes[box.colourKind < std::size(kAttributes) ? box.colourKind : kBoxColourDefault];
  IgnoreStatus(box.SetColors(attribute & 0x0F, attribute & 0xF0),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  box.callbackContext = nullptr;
  box.border = true;
  box.title = LoadTitle(box.descriptor.title);
  box.width = ChooseWidth(box);
  TakeScreen(box);

  box.memoOpcode = MakeUpSubtitle(box.descriptor.message);
  const EFI_STATUS status = box.memo->Initialize(MakeUpRecord(box.descriptor.handle, box.memoOpcode.opcode.Header));
  IgnoreStatus(box.memo->SetColors(box.foreground, box.background),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  box.memo->justification = TextAlignment::Centre;
  box.height = LayOutMessage(box);
  return status;
}

[[nodiscard]] EFI_STATUS MessageBoxSetType(MessageBox& box, uint8_t type) {
  box.type = type;
  while (box.width < kWidestBox && !MessageBoxButtonsFit(box)) ++box.width;
  box.height = LayOutMessage(box);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS MessageBoxDraw(MessageBox& box) {
  IgnoreStatus(PopupWindow::Class.Draw(box),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  IgnoreStatus(box.memo->SetPosition(box.column + 1, box.row + 2),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  IgnoreStatus(box.memo->SetJustify(box.type >> 4),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  IgnoreStatus(box.memo->Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  const uint8_t kind = box.ButtonKind();
  if (kind != kBoxNoButtons) MessageBoxDrawButtons(box);
  if (box.footer && (kind == kBoxNoButtons || kind == kBoxProgress)) {
    box.DrawCaption(box.row + box.height - 1, box.footer.get());
  }
  FlushTextScreen();
  return EFI_SUCCESS;
}

void ReportButton(MessageBox& box) {
  if (!box.callbackData) return;
  box.callbackData->index = box.selectedButton;
  IgnoreStatus(box.Report(box.callbackData), "what the owner made of the report is its own affair");
}

size_t LastButton(const MessageBox& box) {
  if (box.ButtonKind() == kBoxCustomButtons) return std::max<size_t>(MessageBoxButtonCount(box), 1) - 1;
  return box.ButtonKind() == kBoxOk ? 0 : 1;
}

[[nodiscard]] EFI_STATUS MessageBoxHandleInput(MessageBox& box, InputAction& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  switch (action.Code()) {
    case ACTION_LEFT:
      if (box.selectedButton > 0) --box.selectedButton;
      return box.Draw();
    case ACTION_RIGHT:
      if (box.selectedButton < LastButton(box)) ++box.selectedButton;
      return box.Draw();
    case ACTION_ENTER:
      if (box.ButtonKind() != kBoxNoButtons) ReportButton(box);
      return EFI_SUCCESS;
    case ACTION_ESCAPE:
      box.selectedButton = kEscapeButton;
      ReportButton(box);
      action = {};
      return EFI_SUCCESS;
    default: return EFI_SUCCESS;
  }
}

[[nodiscard]] EFI_STATUS MessageBoxDestroy(RootObject* object, bool free) {
  return DestroyObject<MessageBox, RestoreScreen>(object, free);
}

}  // namespace

constinit MessageBox::Methods MessageBox::Class = [] {
  auto methods = InheritMethods<MessageBox>();
  methods.Create = MessageBoxCreate;
  methods.Destroy = MessageBoxDestroy;
  methods.Initialize = Method<MessageBoxInitialize>;
  methods.Draw = Method<MessageBoxDraw>;
  methods.HandleInput = Method<MessageBoxHandleInput>;
  methods.SetFocus = StoreFocus;
  methods.SetType = MessageBoxSetType;
  return methods;
}();

[[nodiscard]] EFI_STATUS MessageBox::Prepare(const MessageDescriptor& message, uint8_t boxType) {
  const EFI_STATUS status = Initialize(MakeUpRecord(kEngineStrings, message.header));
  return EFI_ERROR(status) ? status : SetType(boxType);
}

void MessageBox::SetMessage(EFI_STRING_ID message) {
  descriptor.message = message;
  memoOpcode = MakeUpSubtitle(message);
  height = std::max(height, LayOutMessage(*this));
}

[[nodiscard]] EFI_STATUS MessageBoxExCallback(void* context, RootObject&, const CallbackData* data) {
  if (data && data->kind == ObjectCallbackKind::MessageBoxResult) *static_cast<uint8_t*>(context) = data->index;
  return EFI_SUCCESS;
}

uint8_t RunMessageBoxLoop(MessageBox& box) {
  uint8_t result = kNoAnswer;
  CallbackData data{ObjectCallbackKind::MessageBoxResult};
  IgnoreStatus(box.SetCallback(&result, MessageBoxExCallback, &data),
               "a text object's callback and focus are plain fields, set whatever the result");
  while (result == kNoAnswer) {
    if (DrawAndGetAction(box, *CurrentAction))
      IgnoreStatus(box.HandleInput(*CurrentAction),
                   "a key that the object declines is dropped: nothing else here takes it");
  }
  IgnoreStatus(box.SetCallback(nullptr, nullptr, nullptr),
               "a text object's callback and focus are plain fields, set whatever the result");
  return result;
}
