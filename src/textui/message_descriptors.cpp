#include "string_ids.h"
#include "textui/message_calls.h"
#include "textui/objects/message_box.h"

namespace {

struct MessageStrings {
  EFI_STRING_ID title;
  EFI_STRING_ID message;
};

// In the order of EngineMessage.
constexpr MessageStrings kMessageStrings[] = {
    {STR_LOAD_PREVIOUS, STR_LOAD_PREVIOUS_QUESTION},
    {STR_LOAD_FAIL_SAFE, STR_LOAD_FAIL_SAFE_QUESTION},
    {STR_LOAD_OPTIMIZED, STR_LOAD_OPTIMIZED_QUESTION},
    {STR_SAVE_VALUES, STR_SAVE_QUESTION},
    {STR_SAVE_AND_EXIT, STR_SAVE_AND_EXIT_QUESTION},
    {STR_EXIT_WITHOUT_SAVING, STR_EXIT_WITHOUT_SAVING_QUESTION},
    {STR_SAVE_AND_RESET, STR_SAVE_AND_RESET_QUESTION},
    {STR_RESET_WITHOUT_SAVING, STR_RESET_WITHOUT_SAVING_QUESTION},
    {STR_GENERAL_HELP, STR_GENERAL_HELP_TEXT},
    {STR_SAVE_USER_DEFAULTS, STR_SAVE_QUESTION},
    {STR_RESTORE_USER_DEFAULTS, STR_RESTORE_USER_DEFAULTS_QUESTION},
    {STR_ERROR, STR_INVALID_PASSWORD},
    {STR_WARNING, STR_CLEAR_OLD_PASSWORD},
    {STR_WARNING, STR_CLEAR_OLD_PREFIX},
    {STR_WARNING, STR_SHELL_UNDER_SECURE_BOOT},
    {STR_ERROR, STR_INVALID_INPUT_RANGE},
    {STR_WARNING, STR_RESERVED_BOOT_OPTION},
    {STR_WARNING, STR_BOOT_OPTION_NAME_RESERVED},
    {STR_WARNING, STR_BOOT_OPTION_INCOMPLETE},
    {STR_WARNING, STR_DRIVER_OPTION_INCOMPLETE},
};
static_assert(std::size(kMessageStrings) == static_cast<size_t>(EngineMessage::DriverOptionIncomplete) + 1);

// Filled on demand: the handle of the program's own strings is no constant.
constinit MessageDescriptor MessageDescriptorTable[std::size(kMessageStrings)];

}  // namespace

const MessageDescriptor& GetEngineMessage(EngineMessage message) {
  const auto index = static_cast<size_t>(message);
  const MessageStrings strings = kMessageStrings[index];
  return MessageDescriptorTable[index] = {.title = strings.title, .handle = kEngineStrings, .message = strings.message};
}

uint8_t ShowMessageBoxFromDescriptor(const MessageDescriptor& descriptor, uint8_t type) {
  const ActionScope action;
  const auto box = MakeObject<MessageBox>();
  return action && box && !EFI_ERROR(box->Prepare(descriptor, type)) ? RunMessageBoxLoop(*box) : kNoAnswer;
}
