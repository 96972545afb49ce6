#include "forms/questions/action_requests.h"

#include "forms/questions/callbacks.h"
#include "forms/questions/form_error.h"
#include "forms/questions/submit.h"
#include "forms/screen_calls.h"
#include "lib/status_codes.h"
#include "string_ids.h"

namespace {

bool TrySubmitForm() {
  if (!EFI_ERROR(SubmitPage(CurrentPageIndex))) return true;
  ShowFormError(STR_SUBMIT_ERROR, kEngineStrings, STR_FORM_NOT_SAVED);
  return false;
}

void SubmitForm() { TrySubmitForm(); }

// Its status tells the screens' road apart (the page above was opened, or the exit question asked); both are done.
void LeavePage() { IgnoreStatus(NavigateBack(), "EFI_UNSUPPORTED also means that the page above was opened"); }

void SubmitAndLeaveForm() {
  if (TrySubmitForm()) LeavePage();
}

void DiscardForm() {
  DiscardRequested = true;
  LogIfFailed(DiscardPage(CurrentPageIndex), u"DiscardPage");
}

void DiscardAndLeaveForm() {
  DiscardForm();
  LeavePage();
}

struct RequestHandler {
  EFI_BROWSER_ACTION_REQUEST request;
  void (*run)();
};

constexpr RequestHandler kHandlers[] = {
    {EFI_BROWSER_ACTION_REQUEST_RESET, ConfirmResetWithoutSaving},
    {EFI_BROWSER_ACTION_REQUEST_SUBMIT, ConfirmSaveAndExit},
    {EFI_BROWSER_ACTION_REQUEST_EXIT, ConfirmExitWithoutSaving},
    {EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT, SubmitAndLeaveForm},
    {EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT, DiscardAndLeaveForm},
    {EFI_BROWSER_ACTION_REQUEST_FORM_APPLY, SubmitForm},
    {EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD, DiscardForm},
};

}  // namespace

[[nodiscard]] EFI_STATUS ProcessActionRequest(EFI_BROWSER_ACTION_REQUEST request) {
  for (const RequestHandler& handler : kHandlers) {
    if (handler.request == request) handler.run();
  }
  ClearVisitedPages();
  return EFI_SUCCESS;
}
