// A driver that publishes forms and serves them through Config Access. It has one buffer store, whatever the name.
#pragma once

#include <functional>
#include <optional>

#include "tests/host/support/ifr_builder.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/hii.h"

class FakeFormDriver : private EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  struct Call {
    EFI_BROWSER_ACTION action;
    EFI_QUESTION_ID question;
    uint8_t type;
    uint64_t value;  // the first 8 bytes, as they came

    bool operator==(const Call&) const = default;
    friend void PrintTo(const Call& call, std::ostream* out);
  };

  using Handler = std::function<EFI_STATUS(const Call& call, EFI_IFR_TYPE_VALUE& value, EFI_BROWSER_ACTION_REQUEST&)>;

  // Each driver of a test needs a number of its own, which makes its device path.
  explicit FakeFormDriver(uint8_t number = 1);

  EFI_HII_HANDLE Publish(const Ifr& forms, host::StringTable strings = {});
  // As a driver does that adds rows at run time.
  void ReplaceForms(const Ifr& forms);
  // Its forms stay, but nobody answers for them any more.
  void WithdrawConfigAccess();

  EFI_HII_HANDLE Handle() const { return handle_; }
  const host::DevicePath& Path() const { return device_.Path(); }

  host::Bytes store;
  // When set, this follows the request's header in place of the store's bytes.
  std::optional<std::u16string> answer;
  EFI_STATUS routeStatus = EFI_SUCCESS;
  EFI_STATUS extractStatus = EFI_SUCCESS;
  // Without one, every callback succeeds and changes nothing.
  Handler onCallback;

  std::vector<Call> calls;
  std::vector<std::u16string> requests;
  std::vector<std::u16string> routed;

 private:
  EFI_STATUS Extract(const CHAR16* request, EFI_STRING* progress, EFI_STRING* results);
  EFI_STATUS Route(const CHAR16* configuration, EFI_STRING* progress);
  EFI_STATUS Notify(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                    EFI_BROWSER_ACTION_REQUEST* request);

  host::Device device_;
  EFI_HII_HANDLE handle_ = nullptr;
};
