// IPv4 networking of the UEFI standard: service bindings, DHCP4, UDP4 and TCP4, as far as they are used.
#pragma once

#include "platform/efi/base.h"
#include "platform/efi/system.h"

inline constexpr EFI_STATUS EFI_CONNECTION_FIN = kErrorBit | 104;
inline constexpr EFI_STATUS EFI_CONNECTION_RESET = kErrorBit | 105;
inline constexpr EFI_STATUS EFI_CONNECTION_REFUSED = kErrorBit | 106;

struct EFI_IPv4_ADDRESS {
  uint8_t Addr[4];

  bool operator==(const EFI_IPv4_ADDRESS&) const = default;
};
static_assert(sizeof(EFI_IPv4_ADDRESS) == 4);

struct EFI_MAC_ADDRESS {
  uint8_t Addr[32];
};

// Makes and ends the per-user instances of a network driver on one interface.
struct EFI_SERVICE_BINDING_PROTOCOL {
  using Self = EFI_SERVICE_BINDING_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* CreateChild)(Self* self, EFI_HANDLE* child);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DestroyChild)(Self* self, EFI_HANDLE child);
};

// IP4: only its service binding and the protocol's name are used, to hold an instance open.
struct EFI_IP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
  static constexpr EFI_GUID kServiceBindingGuid = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;
};

// DHCP4

enum EFI_DHCP4_STATE : uint32_t {
  Dhcp4Stopped,
  Dhcp4Init,
  Dhcp4Selecting,
  Dhcp4Requesting,
  Dhcp4Bound,
  Dhcp4Renewing,
  Dhcp4Rebinding,
  Dhcp4InitReboot,
  Dhcp4Rebooting,
};

struct [[gnu::packed]] EFI_DHCP4_PACKET_OPTION {
  uint8_t OpCode;
  uint8_t Length;
  uint8_t Data[1];
};
static_assert(sizeof(EFI_DHCP4_PACKET_OPTION) == 3);

struct EFI_DHCP4_CONFIG_DATA {
  uint32_t DiscoverTryCount;
  uint32_t* DiscoverTimeout;
  uint32_t RequestTryCount;
  uint32_t* RequestTimeout;
  EFI_IPv4_ADDRESS ClientAddress;
  void* Dhcp4Callback;
  void* CallbackContext;
  uint32_t OptionCount;
  EFI_DHCP4_PACKET_OPTION** OptionList;
};
static_assert(offsetof(EFI_DHCP4_CONFIG_DATA, OptionList) == 64 && sizeof(EFI_DHCP4_CONFIG_DATA) == 72);

struct EFI_DHCP4_MODE_DATA {
  EFI_DHCP4_STATE State;
  EFI_DHCP4_CONFIG_DATA ConfigData;
  EFI_IPv4_ADDRESS ClientAddress;
  EFI_MAC_ADDRESS ClientMacAddress;
  EFI_IPv4_ADDRESS ServerAddress;
  EFI_IPv4_ADDRESS RouterAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint32_t LeaseTime;
  void* ReplyPacket;
};
static_assert(offsetof(EFI_DHCP4_MODE_DATA, ClientAddress) == 80 && offsetof(EFI_DHCP4_MODE_DATA, SubnetMask) == 124 &&
              sizeof(EFI_DHCP4_MODE_DATA) == 144);

struct EFI_DHCP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8A219718-4EF5-4761-91C8-C0F04BDA9E56"_guid;
  static constexpr EFI_GUID kServiceBindingGuid = "9D9A39D8-BD42-4A73-A4D5-8EE94BE11380"_guid;
  using Self = EFI_DHCP4_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetModeData)(Self* self, EFI_DHCP4_MODE_DATA* mode);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Configure)(Self* self, const EFI_DHCP4_CONFIG_DATA* config);
  // Without an event it waits until the exchange ends.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Start)(Self* self, EFI_EVENT completion);
  void* RenewRebind;
  void* Release;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stop)(Self* self);
  void* Build;
  void* TransmitReceive;
  void* Parse;
};
static_assert(sizeof(EFI_DHCP4_PROTOCOL) == 72);

// UDP4

struct EFI_UDP4_CONFIG_DATA {
  BOOLEAN AcceptBroadcast;
  BOOLEAN AcceptPromiscuous;
  BOOLEAN AcceptAnyPort;
  BOOLEAN AllowDuplicatePort;
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  BOOLEAN DoNotFragment;
  uint32_t ReceiveTimeout;
  uint32_t TransmitTimeout;
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint16_t StationPort;
  EFI_IPv4_ADDRESS RemoteAddress;
  uint16_t RemotePort;
};
static_assert(offsetof(EFI_UDP4_CONFIG_DATA, ReceiveTimeout) == 8 &&
              offsetof(EFI_UDP4_CONFIG_DATA, StationPort) == 26 && offsetof(EFI_UDP4_CONFIG_DATA, RemotePort) == 32 &&
              sizeof(EFI_UDP4_CONFIG_DATA) == 36);

struct EFI_UDP4_SESSION_DATA {
  EFI_IPv4_ADDRESS SourceAddress;
  uint16_t SourcePort;
  EFI_IPv4_ADDRESS DestinationAddress;
  uint16_t DestinationPort;
};
static_assert(offsetof(EFI_UDP4_SESSION_DATA, DestinationPort) == 10 && sizeof(EFI_UDP4_SESSION_DATA) == 12);

struct EFI_NET_FRAGMENT {
  uint32_t FragmentLength;
  void* FragmentBuffer;
};
static_assert(sizeof(EFI_NET_FRAGMENT) == 16);

struct EFI_UDP4_TRANSMIT_DATA {
  EFI_UDP4_SESSION_DATA* UdpSessionData;
  EFI_IPv4_ADDRESS* GatewayAddress;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_NET_FRAGMENT FragmentTable[1];
};
static_assert(sizeof(EFI_UDP4_TRANSMIT_DATA) == 40);

struct EFI_UDP4_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  // Signal it when done with the datagram, so that the driver can take its buffer back.
  EFI_EVENT RecycleSignal;
  EFI_UDP4_SESSION_DATA UdpSession;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_NET_FRAGMENT FragmentTable[1];
};
static_assert(offsetof(EFI_UDP4_RECEIVE_DATA, DataLength) == 36 &&
              offsetof(EFI_UDP4_RECEIVE_DATA, FragmentTable) == 48 && sizeof(EFI_UDP4_RECEIVE_DATA) == 64);

struct EFI_UDP4_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_UDP4_RECEIVE_DATA* RxData;
    EFI_UDP4_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_UDP4_COMPLETION_TOKEN) == 24);

struct EFI_UDP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "3AD9DF29-4501-478D-B1F8-7F7FE70E50F3"_guid;
  static constexpr EFI_GUID kServiceBindingGuid = "83F01464-99BD-45E5-B383-AF6305D8E9E6"_guid;
  using Self = EFI_UDP4_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetModeData)(Self* self, EFI_UDP4_CONFIG_DATA* config, void* ip4Mode,
                                                void* managedNetworkConfig, void* simpleNetworkMode);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Configure)(Self* self, const EFI_UDP4_CONFIG_DATA* config);
  void* Groups;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Routes)(Self* self, BOOLEAN deleteRoute, const EFI_IPv4_ADDRESS* subnet,
                                           const EFI_IPv4_ADDRESS* mask, const EFI_IPv4_ADDRESS* gateway);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Transmit)(Self* self, EFI_UDP4_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Receive)(Self* self, EFI_UDP4_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Cancel)(Self* self, EFI_UDP4_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Poll)(Self* self);
};
static_assert(sizeof(EFI_UDP4_PROTOCOL) == 64);

// TCP4

struct EFI_TCP4_ACCESS_POINT {
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint16_t StationPort;
  EFI_IPv4_ADDRESS RemoteAddress;
  uint16_t RemotePort;
  BOOLEAN ActiveFlag;
};
static_assert(offsetof(EFI_TCP4_ACCESS_POINT, StationPort) == 10 && offsetof(EFI_TCP4_ACCESS_POINT, ActiveFlag) == 18 &&
              sizeof(EFI_TCP4_ACCESS_POINT) == 20);

struct EFI_TCP4_OPTION {
  uint32_t ReceiveBufferSize;
  uint32_t SendBufferSize;
  uint32_t MaxSynBackLog;
  uint32_t ConnectionTimeout;
  uint32_t DataRetries;
  uint32_t FinTimeout;
  uint32_t TimeWaitTimeout;
  uint32_t KeepAliveProbes;
  uint32_t KeepAliveTime;
  uint32_t KeepAliveInterval;
  BOOLEAN EnableNagle;
  BOOLEAN EnableTimeStamp;
  BOOLEAN EnableWindowScaling;
  BOOLEAN EnableSelectiveAck;
  BOOLEAN EnablePathMtuDiscovery;
};
static_assert(sizeof(EFI_TCP4_OPTION) == 48);

struct EFI_TCP4_CONFIG_DATA {
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  EFI_TCP4_ACCESS_POINT AccessPoint;
  EFI_TCP4_OPTION* ControlOption;
};
static_assert(offsetof(EFI_TCP4_CONFIG_DATA, ControlOption) == 24 && sizeof(EFI_TCP4_CONFIG_DATA) == 32);

enum EFI_TCP4_CONNECTION_STATE : uint32_t {
  Tcp4StateClosed = 0,
  Tcp4StateListen = 1,
  Tcp4StateSynSent = 2,
  Tcp4StateSynReceived = 3,
  Tcp4StateEstablished = 4,
  Tcp4StateFinWait1 = 5,
  Tcp4StateFinWait2 = 6,
  Tcp4StateClosing = 7,
  Tcp4StateTimeWait = 8,
  Tcp4StateCloseWait = 9,
  Tcp4StateLastAck = 10,
};

struct EFI_TCP4_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
};

struct EFI_TCP4_RECEIVE_DATA {
  BOOLEAN UrgentFlag;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_NET_FRAGMENT FragmentTable[1];
};
static_assert(sizeof(EFI_TCP4_RECEIVE_DATA) == 32);

struct EFI_TCP4_TRANSMIT_DATA {
  BOOLEAN Push;
  BOOLEAN Urgent;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_NET_FRAGMENT FragmentTable[1];
};
static_assert(offsetof(EFI_TCP4_TRANSMIT_DATA, DataLength) == 4 && sizeof(EFI_TCP4_TRANSMIT_DATA) == 32);

struct EFI_TCP4_IO_TOKEN {
  EFI_TCP4_COMPLETION_TOKEN CompletionToken;
  union {
    EFI_TCP4_RECEIVE_DATA* RxData;
    EFI_TCP4_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_TCP4_IO_TOKEN) == 24);

struct EFI_TCP4_CLOSE_TOKEN {
  EFI_TCP4_COMPLETION_TOKEN CompletionToken;
  BOOLEAN AbortOnClose;
};
static_assert(sizeof(EFI_TCP4_CLOSE_TOKEN) == 24);

struct EFI_TCP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;
  static constexpr EFI_GUID kServiceBindingGuid = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;
  using Self = EFI_TCP4_PROTOCOL;

  // Every output may be null; the last three are not used here.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetModeData)(Self* self, EFI_TCP4_CONNECTION_STATE* state,
                                                EFI_TCP4_CONFIG_DATA* config, void* ip4Mode, void* mnpConfig,
                                                void* snpMode);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Configure)(Self* self, const EFI_TCP4_CONFIG_DATA* config);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Routes)(Self* self, BOOLEAN deleteRoute, const EFI_IPv4_ADDRESS* subnet,
                                           const EFI_IPv4_ADDRESS* mask, const EFI_IPv4_ADDRESS* gateway);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Connect)(Self* self, EFI_TCP4_COMPLETION_TOKEN* token);
  void* Accept;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Transmit)(Self* self, EFI_TCP4_IO_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Receive)(Self* self, EFI_TCP4_IO_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Close)(Self* self, EFI_TCP4_CLOSE_TOKEN* token);
  // Null cancels every token of the instance.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Cancel)(Self* self, EFI_TCP4_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Poll)(Self* self);
};
static_assert(sizeof(EFI_TCP4_PROTOCOL) == 80);

// Managed Network: raw Ethernet frames of one EtherType.

struct EFI_SIMPLE_NETWORK_MODE {
  uint32_t State;
  uint32_t HwAddressSize;
  uint32_t MediaHeaderSize;
  uint32_t MaxPacketSize;
  uint32_t NvRamSize;
  uint32_t NvRamAccessSize;
  uint32_t ReceiveFilterMask;
  uint32_t ReceiveFilterSetting;
  uint32_t MaxMCastFilterCount;
  uint32_t MCastFilterCount;
  EFI_MAC_ADDRESS MCastFilter[16];
  EFI_MAC_ADDRESS CurrentAddress;
  EFI_MAC_ADDRESS BroadcastAddress;
  EFI_MAC_ADDRESS PermanentAddress;
  uint8_t IfType;
  BOOLEAN MacAddressChangeable;
  BOOLEAN MultipleTxSupported;
  BOOLEAN MediaPresentSupported;
  BOOLEAN MediaPresent;
};

// The network card's own interface, under the Managed Network driver.
struct EFI_SIMPLE_NETWORK_PROTOCOL {
  static constexpr EFI_GUID kGuid = "A19832B9-AC25-11D3-9A2D-0090273FC14D"_guid;
  using Self = EFI_SIMPLE_NETWORK_PROTOCOL;

  uint64_t Revision;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Start)(Self* self);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stop)(Self* self);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Initialize)(Self* self, UINTN extraReceive, UINTN extraTransmit);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Shutdown)(Self* self);
  void* ReceiveFilters;
  void* StationAddress;
  void* Statistics;
  void* MCastIpToMac;
  void* NvData;
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetStatus)(Self* self, uint32_t* interruptStatus, void** transmitted);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Transmit)(Self* self, UINTN headerSize, UINTN size, void* buffer,
                                             EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination, uint16_t* protocol);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Receive)(Self* self, UINTN* headerSize, UINTN* size, void* buffer,
                                            EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination, uint16_t* protocol);
  EFI_EVENT WaitForPacket;
  EFI_SIMPLE_NETWORK_MODE* Mode;
};
static_assert(sizeof(EFI_SIMPLE_NETWORK_PROTOCOL) == 128);

struct EFI_MANAGED_NETWORK_CONFIG_DATA {
  uint32_t ReceivedQueueTimeoutValue;
  uint32_t TransmitQueueTimeoutValue;
  uint16_t ProtocolTypeFilter;
  BOOLEAN EnableUnicastReceive;
  BOOLEAN EnableMulticastReceive;
  BOOLEAN EnableBroadcastReceive;
  BOOLEAN EnablePromiscuousReceive;
  BOOLEAN FlushQueuesOnReset;
  BOOLEAN EnableReceiveTimestamps;
  BOOLEAN DisableBackgroundPolling;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_CONFIG_DATA) == 20);

struct EFI_MANAGED_NETWORK_RECEIVE_DATA {
  EFI_TIME Timestamp;
  EFI_EVENT RecycleEvent;
  uint32_t PacketLength;
  uint32_t HeaderLength;
  uint32_t AddressLength;
  uint32_t DataLength;
  BOOLEAN BroadcastFlag;
  BOOLEAN MulticastFlag;
  BOOLEAN PromiscuousFlag;
  uint16_t ProtocolType;
  void* DestinationAddress;
  void* SourceAddress;
  void* MediaHeader;
  void* PacketData;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_RECEIVE_DATA) == 80);

struct EFI_MANAGED_NETWORK_FRAGMENT_DATA {
  uint32_t FragmentLength;
  void* FragmentBuffer;
};

struct EFI_MANAGED_NETWORK_TRANSMIT_DATA {
  EFI_MAC_ADDRESS* DestinationAddress;
  EFI_MAC_ADDRESS* SourceAddress;
  uint16_t ProtocolType;
  uint32_t DataLength;
  uint16_t HeaderLength;
  uint16_t FragmentCount;
  EFI_MANAGED_NETWORK_FRAGMENT_DATA FragmentTable[1];
};

struct EFI_MANAGED_NETWORK_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_MANAGED_NETWORK_RECEIVE_DATA* RxData;
    EFI_MANAGED_NETWORK_TRANSMIT_DATA* TxData;
  } Packet;
};

struct EFI_MANAGED_NETWORK_PROTOCOL {
  static constexpr EFI_GUID kGuid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;
  static constexpr EFI_GUID kServiceBindingGuid = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;
  using Self = EFI_MANAGED_NETWORK_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetModeData)(Self* self, EFI_MANAGED_NETWORK_CONFIG_DATA* config,
                                                EFI_SIMPLE_NETWORK_MODE* mode);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Configure)(Self* self, const EFI_MANAGED_NETWORK_CONFIG_DATA* config);
  void* McastIpToMac;
  void* Groups;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Transmit)(Self* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Receive)(Self* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Cancel)(Self* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Poll)(Self* self);
};
static_assert(sizeof(EFI_MANAGED_NETWORK_PROTOCOL) == 64);
