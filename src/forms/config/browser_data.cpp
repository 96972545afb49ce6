#include "forms/config/browser_data.h"

#include "forms/config/config_strings.h"
#include "lib/text.h"
#include "platform/efi/hii.h"
#include "platform/protocol.h"

namespace {

// BlockToConfig wants a header, but the browser's results come without one.
constexpr std::u16string_view kPlaceholderHeader = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00&";

// A request for the blocks that the browser holds of a store. Stays null when it holds none.
[[nodiscard]] EFI_STATUS GetBrowserRequest(EFI_FORM_BROWSER2_PROTOCOL& browser, const EFI_GUID* guid,
                                           const CHAR16* name, PoolPtr<CHAR16>& request) {
  UINTN size = 0;
  EFI_STATUS status = browser.BrowserCallback(&browser, &size, nullptr, true, guid, name);
  if (status != EFI_BUFFER_TOO_SMALL) return status;

  auto text = PoolString(kPlaceholderHeader.size() + size / sizeof(CHAR16));
  if (!text) return EFI_OUT_OF_RESOURCES;
  CHAR16* results = std::copy(kPlaceholderHeader.begin(), kPlaceholderHeader.end(), text.get());
  status = browser.BrowserCallback(&browser, &size, results, true, guid, name);
  if (EFI_ERROR(status)) return status;
  StripConfigValues(text.get());
  request = std::move(text);
  return status;
}

}  // namespace

[[nodiscard]] EFI_STATUS SetBrowserData(ByteView data, const EFI_GUID* guid, const CHAR16* name) {
  auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  if (!browser || !routing) return EFI_NOT_FOUND;

  PoolPtr<CHAR16> request;
  EFI_STATUS status = GetBrowserRequest(*browser, guid, name, request);
  if (!request) return status;

  EFI_STRING response = nullptr;
  EFI_STRING progress = nullptr;
  status = routing->BlockToConfig(routing, request.get(), data.data(), data.size(), &response, &progress);
  if (EFI_ERROR(status)) return status;
  const PoolPtr<CHAR16> configuration{response};
  UINTN size = StrSize(configuration.get());
  return browser->BrowserCallback(browser, &size, configuration.get(), false, guid, name);
}
