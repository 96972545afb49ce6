// The cable connection: one DHCP exchange through the platform's DHCP4 driver.
#include "lib/status_codes.h"
#include "platform/pool.h"
#include "update/net/protocols.h"

namespace {

constexpr uint8_t kParameterRequestList = 55;
constexpr uint8_t kRequestedOptions[] = {1, 3, 6};  // subnet mask, router, name server
constexpr uint32_t kStallMicroseconds = 500'000;
constexpr unsigned kSecondChangeLimit = 10;
// A clock that cannot be read, or stands still, must not hold the wait for ever: the stalls alone end it a little
// after the seconds would have.
constexpr unsigned kStallLimit = 2 * (kSecondChangeLimit + 2);

struct [[gnu::packed]] RequestListOption {
  uint8_t opCode = kParameterRequestList;
  uint8_t length = sizeof(kRequestedOptions);
  uint8_t data[sizeof(kRequestedOptions)] = {kRequestedOptions[0], kRequestedOptions[1], kRequestedOptions[2]};
};

void EFIAPI Cable_Dhcp_Callback(EFI_EVENT, void* flag) { *static_cast<volatile uint8_t*>(flag) = 1; }

uint8_t ClockSeconds() {
  EFI_TIME now{};
  IgnoreStatus(gRT->GetTime(&now, nullptr), "a failed read leaves the value that was set before it");
  return now.Second;
}

// Ends when the exchange has, or when the clock's seconds have changed more than ten times.
[[nodiscard]] EFI_STATUS WaitForLease(const volatile uint8_t& done) {
  uint8_t lastSecond = ClockSeconds();
  unsigned changes = 0;
  for (unsigned stalls = 0; !done; ++stalls) {
    if (stalls == kStallLimit) return EFI_TIMEOUT;
    const uint8_t second = ClockSeconds();
    if (second != lastSecond) {
      lastSecond = second;
      if (++changes > kSecondChangeLimit) return EFI_TIMEOUT;
    }
    IgnoreStatus(gBS->Stall(kStallMicroseconds), "a pause cut short does no harm");
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS Exchange(EFI_DHCP4_PROTOCOL* dhcp, EFI_DHCP4_MODE_DATA& mode, EFI_EVENT& event,
                                  volatile uint8_t& done) {
  RequestListOption option;
  EFI_DHCP4_PACKET_OPTION* options[] = {reinterpret_cast<EFI_DHCP4_PACKET_OPTION*>(&option)};
  EFI_DHCP4_CONFIG_DATA config = mode.ConfigData;
  config.OptionCount = 1;
  config.OptionList = options;
  EFI_STATUS status = dhcp->Configure(dhcp, &config);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Cable_Init DHCP configurature fail -%r!\n", status);
    return status;
  }
  status = gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Cable_Dhcp_Callback, const_cast<uint8_t*>(&done), &event);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Cable_Init create event fail -%r!\n", status);
    return status;
  }
  done = 0;
  status = dhcp->Start(dhcp, event);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Cable_Init start fail -%r!\n", status);
    return status;
  }
  status = WaitForLease(done);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Cable_Init timeout fail -%r!\n", status);
    IgnoreStatus(dhcp->Stop(dhcp), "released on the way out: nothing is left to undo");
  }
  return status;
}

[[nodiscard]] EFI_STATUS FillRecord(const EFI_DHCP4_MODE_DATA& mode, NetConfigRecord& record) {
  auto* route = static_cast<NetRouteEntry*>(PoolAllocateZero(sizeof(NetRouteEntry)));
  if (!route) return EFI_OUT_OF_RESOURCES;
  route->gateway = mode.RouterAddress;  // subnet and mask stay 0.0.0.0: the default route
  record = {mode.ClientAddress, mode.SubnetMask, 1, route};
  StatusCodeDebugPrint(u"Cable_Init start success:\n");
  for (const EFI_IPv4_ADDRESS& address : {mode.ClientAddress, mode.SubnetMask, mode.RouterAddress}) {
    StatusCodeDebugPrint(u"    %d.%d.%d.%d\n", address.Addr[0], address.Addr[1], address.Addr[2], address.Addr[3]);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS RunDhcp(EFI_HANDLE image, EFI_HANDLE child, NetConfigRecord& record) {
  EFI_DHCP4_PROTOCOL* dhcp = nullptr;
  EFI_STATUS status = gBS->OpenProtocol(child, &EFI_DHCP4_PROTOCOL::kGuid, reinterpret_cast<void**>(&dhcp), image,
                                        child, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (!EFI_ERROR(status) && !dhcp) status = EFI_LOAD_ERROR;
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Cable_Init open protocol fail -%r!\n", status);
    return status;
  }
  EFI_EVENT event = nullptr;
  volatile uint8_t done = 0;
  EFI_DHCP4_MODE_DATA mode{};
  status = dhcp->GetModeData(dhcp, &mode);
  if (!EFI_ERROR(status) && mode.State == Dhcp4Bound) {
    StatusCodeDebugPrint(u"Cable_Init DHCP already complete!\n");
  } else if (!EFI_ERROR(status)) {
    status = Exchange(dhcp, mode, event, done);
  }
  if (!EFI_ERROR(status)) status = dhcp->GetModeData(dhcp, &mode);
  if (!EFI_ERROR(status)) status = mode.State == Dhcp4Bound ? FillRecord(mode, record) : EFI_NOT_READY;
  if (event) IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
  IgnoreStatus(gBS->CloseProtocol(child, &EFI_DHCP4_PROTOCOL::kGuid, image, child),
               "released on the way out: nothing is left to undo");
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI Cable_DeviceHandle(KovaCableProtocol*, UINTN* count, EFI_HANDLE** handles) {
  const EFI_STATUS status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_DHCP4_PROTOCOL::kServiceBindingGuid, nullptr, count, handles);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Locate Handle Buffer support Ip4 Config2 = %r\n", status);
  return status;
}

void CloseDhcpBinding(EFI_HANDLE image, EFI_HANDLE controller) {
  IgnoreStatus(gBS->CloseProtocol(controller, &EFI_DHCP4_PROTOCOL::kServiceBindingGuid, image, controller),
               "the binding was only looked at, and no driver is stopped by its close");
}

[[nodiscard]] EFI_STATUS EFIAPI Cable_Init(KovaCableProtocol* self, EFI_HANDLE controller, NetConfigRecord* record) {
  if (!self || !controller || !record) {
    StatusCodeDebugPrint(u"Cable_Init invalid parameters!\n");
    return EFI_INVALID_PARAMETER;
  }
  EFI_SERVICE_BINDING_PROTOCOL* binding = nullptr;
  EFI_HANDLE child = nullptr;
  EFI_STATUS status =
      gBS->OpenProtocol(controller, &EFI_DHCP4_PROTOCOL::kServiceBindingGuid, reinterpret_cast<void**>(&binding),
                        self->imageHandle, controller, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  if (!EFI_ERROR(status) && !binding) status = EFI_LOAD_ERROR;
  if (!EFI_ERROR(status)) status = binding->CreateChild(binding, &child);
  if (!EFI_ERROR(status) && !child) status = EFI_LOAD_ERROR;
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Cable_Init create service child fail -%r!\n", status);
    if (binding) CloseDhcpBinding(self->imageHandle, controller);
    return status;
  }
  status = RunDhcp(self->imageHandle, child, *record);
  const EFI_STATUS destroyed = binding->DestroyChild(binding, child);
  if (EFI_ERROR(destroyed)) StatusCodeDebugPrint(u"Cable_Init destroy service child fail -%r!\n", destroyed);
  CloseDhcpBinding(self->imageHandle, controller);
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI Cable_Stop(KovaCableProtocol*) { return EFI_SUCCESS; }

KovaCableProtocol gCableProtocol{
    .DeviceHandle = Cable_DeviceHandle,
    .Start = Cable_Init,
    .Stop = Cable_Stop,
};

}  // namespace

KovaCableProtocol& CableProtocolInstance() { return gCableProtocol; }
