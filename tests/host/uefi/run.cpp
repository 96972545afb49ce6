/*
 * Lets a test run code that may never return, by leaving it with longjmp. RunCatching stores a
 * landing point in gOnReset or gOnStop, and ResetSystem or Stop jumps to it. The two pointers are
 * separate, so a reset passes through an inner RunUntilStopped to the RunUntilReset around it.
 */
#include "tests/host/uefi/run.h"

#include <csetjmp>
#include <iostream>
#include <utility>

#include "tests/host/uefi/events.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

std::jmp_buf* gOnReset;
std::jmp_buf* gOnStop;
EFI_RESET_TYPE gResetType;
// Once set, it stays set for the rest of the process.
bool gCutShort;

// Says whether `code` was left by a jump to `target`.
bool RunCatching(std::jmp_buf*& target, const std::function<void()>& code) {
  const std::pair outer{gOnReset, gOnStop};
  const EFI_TPL level = CurrentTpl();
  std::jmp_buf here;
  target = &here;
  volatile bool returned = false;
  if (setjmp(here) == 0) {
    code();
    returned = true;
  } else {
    gCutShort = true;
    // The jump skipped any RestoreTPL that `code` still owed.
    ForceTpl(level);
  }
  // `here` dies with this call, so the landing points of an enclosing run come back, or null
  // outside any run.
  gOnReset = outer.first;
  gOnStop = outer.second;
  return !returned;
}

void ResetSystem(EFI_RESET_TYPE type, EFI_STATUS, UINTN, const void*) {
  if (gOnReset == nullptr) Fail("the machine was reset outside RunUntilReset");
  gResetType = type;
  std::longjmp(*gOnReset, 1);
}

}  // namespace

std::optional<EFI_RESET_TYPE> RunUntilReset(const std::function<void()>& code) {
  if (!RunCatching(gOnReset, code)) return std::nullopt;
  return gResetType;
}

bool RunUntilStopped(const std::function<void()>& code) { return RunCatching(gOnStop, code); }

void Stop() {
  if (gOnStop == nullptr) Fail("Stop was called outside RunUntilStopped");
  std::longjmp(*gOnStop, 1);
}

bool WasCutShort() { return gCutShort; }

void Fail(std::string_view reason) {
  std::cerr << "host UEFI: " << reason << std::endl;
  std::abort();
}

void StartReset() { Implement<ResetSystem>(gRT->ResetSystem); }

}  // namespace host
