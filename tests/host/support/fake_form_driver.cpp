#include "tests/host/support/fake_form_driver.h"

#include <ostream>

#include "lib/text.h"
#include "platform/protocol.h"
#include "tests/host/uefi/implement.h"

namespace {

host::PackageList ListOf(const Ifr& forms) { return host::PackageList(kTestFormsetGuid).Forms(forms.Opcodes()); }

}  // namespace

void PrintTo(const FakeFormDriver::Call& call, std::ostream* out) {
  *out << "{action " << call.action << ", question " << call.question << ", type " << int{call.type} << ", value "
       << call.value << "}";
}

FakeFormDriver::FakeFormDriver(uint8_t number) : device_(host::DevicePath().Pci(number)) {
  host::Implement<&FakeFormDriver::Extract>(ExtractConfig);
  host::Implement<&FakeFormDriver::Route>(RouteConfig);
  host::Implement<&FakeFormDriver::Notify>(Callback);
  device_.Install<EFI_HII_CONFIG_ACCESS_PROTOCOL>(this);
}

EFI_HII_HANDLE FakeFormDriver::Publish(const Ifr& forms, host::StringTable strings) {
  strings.insert({1, u"English"});
  return handle_ = ListOf(forms).Strings("en-US", strings).Register(device_.Handle());
}

void FakeFormDriver::ReplaceForms(const Ifr& forms) { ListOf(forms).Update(handle_); }

void FakeFormDriver::WithdrawConfigAccess() {
  auto* access = static_cast<EFI_HII_CONFIG_ACCESS_PROTOCOL*>(this);
  IgnoreStatus(gBS->UninstallProtocolInterface(device_.Handle(), &EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid, access),
               "released on the way out: nothing is left to undo");
}

EFI_STATUS FakeFormDriver::Extract(const CHAR16* request, EFI_STRING* progress, EFI_STRING* results) {
  const std::u16string& text = requests.emplace_back(request);
  if (EFI_ERROR(extractStatus)) return extractStatus;
  if (!answer) {
    const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
    return routing->BlockToConfig(routing, request, store.data(), store.size(), results, progress);
  }
  const std::u16string header = text.substr(0, text.find(u'&', text.find(u"PATH=")));
  *results = DuplicateString(header + *answer).release();
  return *results ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS FakeFormDriver::Route(const CHAR16* configuration, EFI_STRING* progress) {
  routed.emplace_back(configuration);
  if (EFI_ERROR(routeStatus) || answer) return routeStatus;
  const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  UINTN size = store.size();
  return routing->ConfigToBlock(routing, configuration, store.data(), &size, progress);
}

EFI_STATUS FakeFormDriver::Notify(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type,
                                  EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request) {
  const Call call{action, question, type, value->u64};
  calls.push_back(call);
  return onCallback ? onCallback(call, *value, *request) : EFI_SUCCESS;
}
