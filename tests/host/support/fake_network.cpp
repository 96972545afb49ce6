#include "tests/host/support/fake_network.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/events.h"
#include "tests/host/uefi/implement.h"

namespace host {
namespace {

enum Kind { kUdp, kTcp, kDhcp };

void Complete(EFI_EVENT event, EFI_STATUS& slot, EFI_STATUS status) {
  slot = status;
  IgnoreStatus(gBS->SignalEvent(event), "a notice to whoever listens: nothing here waits for them");
}

void EFIAPI CountRecycled(EFI_EVENT, void* udp) { ++static_cast<FakeUdp*>(udp)->network->recycled; }

}  // namespace

// UDP

FakeUdp::FakeUdp() : EFI_UDP4_PROTOCOL{} {
  Implement<&FakeUdp::OnGetModeData>(GetModeData);
  Implement<&FakeUdp::OnConfigure>(Configure);
  Implement<&FakeUdp::OnRoutes>(Routes);
  Implement<&FakeUdp::OnTransmit>(Transmit);
  Implement<&FakeUdp::OnReceive>(Receive);
  Implement<&FakeUdp::OnCancel>(Cancel);
  Implement<&FakeUdp::OnPoll>(Poll);
  IgnoreStatus(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountRecycled, this, &recycle),
               "the stand-in has no one to tell");
}

EFI_STATUS FakeUdp::OnGetModeData(EFI_UDP4_CONFIG_DATA* mode, void*, void*, void*) {
  if (!config) return EFI_NOT_STARTED;
  *mode = *config;
  mode->StationPort = 49152;
  return EFI_SUCCESS;
}

EFI_STATUS FakeUdp::OnConfigure(const EFI_UDP4_CONFIG_DATA* data) {
  if (data) config = *data;
  return EFI_SUCCESS;
}

EFI_STATUS FakeUdp::OnRoutes(BOOLEAN, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
                             const EFI_IPv4_ADDRESS* gateway) {
  network->routes.push_back({*subnet, *mask, *gateway});
  return EFI_SUCCESS;
}

EFI_STATUS FakeUdp::OnTransmit(EFI_UDP4_COMPLETION_TOKEN* token) {
  if (!config) return EFI_NOT_STARTED;
  if (transmitting) return EFI_ACCESS_DENIED;
  const EFI_UDP4_TRANSMIT_DATA& data = *token->Packet.TxData;
  Datagram query;
  for (uint32_t index = 0; index < data.FragmentCount; ++index) {
    const auto* bytes = static_cast<const uint8_t*>(data.FragmentTable[index].FragmentBuffer);
    query.insert(query.end(), bytes, bytes + data.FragmentTable[index].FragmentLength);
  }
  network->queries.push_back(query);
  network->querySession.reset();
  if (data.UdpSessionData) network->querySession = *data.UdpSessionData;
  if (network->dns) {
    if (auto reply = network->dns(query)) toDeliver.push_back(*reply);
  }
  if (network->sendAtOnce) {
    Complete(token->Event, token->Status, *network->sendAtOnce);
    return EFI_SUCCESS;
  }
  transmitting = token;
  return EFI_SUCCESS;
}

EFI_STATUS FakeUdp::OnReceive(EFI_UDP4_COMPLETION_TOKEN* token) {
  if (receiving) return EFI_ACCESS_DENIED;
  receiving = token;
  return EFI_SUCCESS;
}

EFI_STATUS FakeUdp::OnCancel(EFI_UDP4_COMPLETION_TOKEN* token) {
  for (EFI_UDP4_COMPLETION_TOKEN** pending : {&transmitting, &receiving}) {
    if (*pending && (!token || token == *pending)) {
      ++network->cancelled;
      Complete((*pending)->Event, (*pending)->Status, EFI_ABORTED);
      *pending = nullptr;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS FakeUdp::OnPoll() {
  Advance(kPollTime);
  if (transmitting) {
    EFI_UDP4_COMPLETION_TOKEN* token = std::exchange(transmitting, nullptr);
    Complete(token->Event, token->Status, EFI_SUCCESS);
  }
  if (receiving && !toDeliver.empty()) {
    EFI_UDP4_COMPLETION_TOKEN* token = std::exchange(receiving, nullptr);
    deliveredBytes = toDeliver.front();
    toDeliver.pop_front();
    delivered = {};
    delivered.RecycleSignal = recycle;
    delivered.DataLength = static_cast<uint32_t>(deliveredBytes.size());
    delivered.FragmentCount = 1;
    delivered.FragmentTable[0] = {delivered.DataLength, deliveredBytes.data()};
    token->Packet.RxData = &delivered;
    Complete(token->Event, token->Status, EFI_SUCCESS);
  }
  return EFI_SUCCESS;
}

// TCP

FakeTcp::FakeTcp() : EFI_TCP4_PROTOCOL{} {
  Implement<&FakeTcp::OnGetModeData>(GetModeData);
  Implement<&FakeTcp::OnConfigure>(Configure);
  Implement<&FakeTcp::OnRoutes>(Routes);
  Implement<&FakeTcp::OnConnect>(Connect);
  Implement<&FakeTcp::OnTransmit>(Transmit);
  Implement<&FakeTcp::OnReceive>(Receive);
  Implement<&FakeTcp::OnClose>(Close);
  Implement<&FakeTcp::OnCancel>(Cancel);
  Implement<&FakeTcp::OnPoll>(Poll);
}

EFI_STATUS FakeTcp::OnGetModeData(EFI_TCP4_CONNECTION_STATE* state, EFI_TCP4_CONFIG_DATA* data, void*, void*, void*) {
  if (!config) return EFI_NOT_STARTED;
  if (data) *data = *config;
  if (!state) return EFI_SUCCESS;
  if (peerReset || closed != Closed::No) {
    *state = Tcp4StateClosed;
  } else if (!connected) {
    *state = connecting ? Tcp4StateSynSent : Tcp4StateClosed;
  } else {
    *state = peerClosed ? Tcp4StateCloseWait : Tcp4StateEstablished;
  }
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnConfigure(const EFI_TCP4_CONFIG_DATA* data) {
  if (!data) return EFI_SUCCESS;
  config = *data;
  if (data->ControlOption) option = *data->ControlOption;
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnRoutes(BOOLEAN, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
                             const EFI_IPv4_ADDRESS* gateway) {
  network->routes.push_back({*subnet, *mask, *gateway});
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnConnect(EFI_TCP4_COMPLETION_TOKEN* token) {
  if (!config) return EFI_NOT_STARTED;
  connecting = token;
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnTransmit(EFI_TCP4_IO_TOKEN* token) {
  if (peerReset || !connected) return EFI_ACCESS_DENIED;
  const EFI_TCP4_TRANSMIT_DATA& data = *token->Packet.TxData;
  std::string request;
  for (uint32_t index = 0; index < data.FragmentCount; ++index) {
    const auto* bytes = static_cast<const char*>(data.FragmentTable[index].FragmentBuffer);
    request.append(bytes, data.FragmentTable[index].FragmentLength);
  }
  network->requests.push_back(request);
  if (network->web) {
    for (std::string& segment : network->web(request)) toDeliver.push_back(std::move(segment));
  }
  Complete(token->CompletionToken.Event, token->CompletionToken.Status, EFI_SUCCESS);
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnReceive(EFI_TCP4_IO_TOKEN* token) {
  if (peerReset) return EFI_CONNECTION_RESET;
  if (peerClosed && toDeliver.empty()) return EFI_CONNECTION_FIN;
  if (receiving) return EFI_ACCESS_DENIED;
  largestReceive = std::max(largestReceive, token->Packet.RxData->FragmentTable[0].FragmentLength);
  receiving = token;
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnClose(EFI_TCP4_CLOSE_TOKEN* token) {
  if (!config || !connected || peerReset) return EFI_NOT_STARTED;
  if (closing) return EFI_ACCESS_DENIED;
  ++network->closes;
  closed = token->AbortOnClose ? Closed::Aborted : Closed::Gracefully;
  closing = token;
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnCancel(EFI_TCP4_COMPLETION_TOKEN* token) {
  const auto cancel = [&](EFI_TCP4_COMPLETION_TOKEN* pending) {
    if (!pending || (token && token != pending)) return false;
    ++network->cancelled;
    Complete(pending->Event, pending->Status, EFI_ABORTED);
    return true;
  };
  if (cancel(connecting)) connecting = nullptr;
  if (cancel(receiving ? &receiving->CompletionToken : nullptr)) receiving = nullptr;
  if (cancel(closing ? &closing->CompletionToken : nullptr)) closing = nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS FakeTcp::OnPoll() {
  Advance(kPollTime);
  if (connecting && network->acceptConnections) {
    EFI_TCP4_COMPLETION_TOKEN* token = std::exchange(connecting, nullptr);
    connected = true;
    ++network->tcpConnections;
    Complete(token->Event, token->Status, EFI_SUCCESS);
  }
  const bool trickleDue = !network->trickle || Now() >= nextByte;
  if (receiving && peerReset) {
    EFI_TCP4_IO_TOKEN* token = std::exchange(receiving, nullptr);
    Complete(token->CompletionToken.Event, token->CompletionToken.Status, EFI_CONNECTION_RESET);
  } else if (receiving && !toDeliver.empty() && trickleDue) {
    EFI_TCP4_IO_TOKEN* token = std::exchange(receiving, nullptr);
    EFI_TCP4_RECEIVE_DATA& data = *token->Packet.RxData;
    std::string& segment = toDeliver.front();
    size_t size = std::min<size_t>(segment.size(), data.FragmentTable[0].FragmentLength);
    if (network->trickle) {
      size = 1;
      nextByte = Now() + *network->trickle;
    }
    std::copy_n(segment.begin(), size, static_cast<char*>(data.FragmentTable[0].FragmentBuffer));
    data.DataLength = static_cast<uint32_t>(size);
    data.FragmentTable[0].FragmentLength = static_cast<uint32_t>(size);
    segment.erase(0, size);
    if (segment.empty()) toDeliver.pop_front();
    if (toDeliver.empty() && network->afterReply == Network::AfterReply::Close) peerClosed = true;
    if (toDeliver.empty() && network->afterReply == Network::AfterReply::Reset) peerReset = true;
    Complete(token->CompletionToken.Event, token->CompletionToken.Status, EFI_SUCCESS);
  } else if (receiving && fillerToDeliver > 0) {
    EFI_TCP4_IO_TOKEN* token = std::exchange(receiving, nullptr);
    EFI_TCP4_RECEIVE_DATA& data = *token->Packet.RxData;
    const size_t size = std::min<size_t>(fillerToDeliver, data.FragmentTable[0].FragmentLength);
    std::memset(data.FragmentTable[0].FragmentBuffer, 'f', size);
    data.DataLength = data.FragmentTable[0].FragmentLength = static_cast<uint32_t>(size);
    fillerToDeliver -= size;
    Complete(token->CompletionToken.Event, token->CompletionToken.Status, EFI_SUCCESS);
  } else if (receiving && peerClosed) {
    EFI_TCP4_IO_TOKEN* token = std::exchange(receiving, nullptr);
    Complete(token->CompletionToken.Event, token->CompletionToken.Status, EFI_CONNECTION_FIN);
  }
  if (closing && network->answersFin) {
    EFI_TCP4_CLOSE_TOKEN* token = std::exchange(closing, nullptr);
    Complete(token->CompletionToken.Event, token->CompletionToken.Status, EFI_SUCCESS);
  }
  return EFI_SUCCESS;
}

// DHCP

FakeDhcp::FakeDhcp() : EFI_DHCP4_PROTOCOL{} {
  Implement<&FakeDhcp::OnGetModeData>(GetModeData);
  Implement<&FakeDhcp::OnConfigure>(Configure);
  Implement<&FakeDhcp::OnStart>(Start);
  Implement<&FakeDhcp::OnStop>(Stop);
}

EFI_STATUS FakeDhcp::OnGetModeData(EFI_DHCP4_MODE_DATA* mode) {
  *mode = network->dhcpState == Dhcp4Bound ? network->lease : EFI_DHCP4_MODE_DATA{};
  mode->State = network->dhcpState;
  return EFI_SUCCESS;
}

EFI_STATUS FakeDhcp::OnConfigure(const EFI_DHCP4_CONFIG_DATA* config) {
  network->dhcpOptions.clear();
  for (uint32_t index = 0; index < config->OptionCount; ++index) {
    const EFI_DHCP4_PACKET_OPTION* option = config->OptionList[index];
    std::vector<uint8_t> bytes{option->OpCode, option->Length};
    bytes.insert(bytes.end(), option->Data, option->Data + option->Length);
    network->dhcpOptions.push_back(bytes);
  }
  network->dhcpState = Dhcp4Init;
  return EFI_SUCCESS;
}

EFI_STATUS FakeDhcp::OnStart(EFI_EVENT completion) {
  ++network->dhcpStarts;
  network->dhcpState = Dhcp4Selecting;
  if (network->leaseAfter) {
    Network* owner = network;
    After(*network->leaseAfter, [owner, completion] {
      if (owner->dhcpState != Dhcp4Selecting) return;
      owner->dhcpState = owner->declined ? Dhcp4Init : Dhcp4Bound;
      IgnoreStatus(gBS->SignalEvent(completion), "a notice to whoever listens: nothing here waits for them");
    });
  }
  return EFI_SUCCESS;
}

EFI_STATUS FakeDhcp::OnStop() {
  network->dhcpState = Dhcp4Stopped;
  return EFI_SUCCESS;
}

// The card

Network::Network() {
  const EFI_GUID* guids[] = {&EFI_UDP4_PROTOCOL::kServiceBindingGuid, &EFI_TCP4_PROTOCOL::kServiceBindingGuid,
                             &EFI_DHCP4_PROTOCOL::kServiceBindingGuid};
  for (int kind = kUdp; kind <= kDhcp; ++kind) {
    bindings_[kind] = {{CreateChild, DestroyChild}, this, kind};
    card.Install(*guids[kind], &bindings_[kind]);
  }
}

Network::~Network() { card.Unplug(); }

EFI_STATUS EFIAPI Network::CreateChild(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE* child) {
  auto* binding = static_cast<Binding*>(self);
  Network& network = *binding->network;
  auto device = std::make_unique<Device>();
  switch (binding->kind) {
    case kUdp:
      network.udp = network.udps_.emplace_back(std::make_unique<FakeUdp>()).get();
      network.udp->network = &network;
      device->Install(network.udp);
      ++network.udpChildren;
      break;
    case kTcp:
      network.tcp = network.tcps_.emplace_back(std::make_unique<FakeTcp>()).get();
      network.tcp->network = &network;
      device->Install(network.tcp);
      ++network.tcpChildren;
      break;
    default: {
      FakeDhcp* dhcp = network.dhcps_.emplace_back(std::make_unique<FakeDhcp>()).get();
      dhcp->network = &network;
      device->Install(static_cast<EFI_DHCP4_PROTOCOL*>(dhcp));
      ++network.dhcpChildren;
    }
  }
  *child = device->Handle();
  network.children_.push_back(std::move(device));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Network::DestroyChild(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE child) {
  auto* binding = static_cast<Binding*>(self);
  Network& network = *binding->network;
  const auto found = std::find_if(network.children_.begin(), network.children_.end(),
                                  [&](const auto& device) { return device->Handle() == child; });
  if (found == network.children_.end()) return EFI_INVALID_PARAMETER;
  // As firmware does: the child's protocol cannot go while a driver holds it.
  const EFI_GUID* protocols[] = {&EFI_UDP4_PROTOCOL::kGuid, &EFI_TCP4_PROTOCOL::kGuid, &EFI_DHCP4_PROTOCOL::kGuid};
  if (IsOpenedByDriver(child, *protocols[binding->kind])) return EFI_ACCESS_DENIED;
  // The instance stays, for the test to look at, but its driver's own event goes with the child.
  void* instance = nullptr;
  if (binding->kind == kUdp && !EFI_ERROR(gBS->HandleProtocol(child, protocols[kUdp], &instance))) {
    auto* udp = static_cast<FakeUdp*>(static_cast<EFI_UDP4_PROTOCOL*>(instance));
    if (EFI_EVENT recycle = std::exchange(udp->recycle, nullptr))
      IgnoreStatus(gBS->CloseEvent(recycle), "the fake judges nothing of its own events");
  }
  network.children_.erase(found);
  int* counts[] = {&network.udpChildren, &network.tcpChildren, &network.dhcpChildren};
  --*counts[binding->kind];
  return EFI_SUCCESS;
}

Holdings HeldNow(int children) { return {OpenEventCount(), OpenProtocolCount(), InstalledInterfaceCount(), children}; }

void PrintTo(const Holdings& held, std::ostream* out) {
  *out << held.events << " events, " << held.opens << " opens, " << held.interfaces << " interfaces, " << held.children
       << " children";
}

// The servers' words

std::optional<Datagram> Answer(const Datagram& query, EFI_IPv4_ADDRESS address) {
  Datagram reply = query;
  reply[2] = 0x81;
  reply[3] = 0x80;
  reply[7] = 1;
  reply.insert(reply.end(), {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4});
  reply.insert(reply.end(), std::begin(address.Addr), std::end(address.Addr));
  return reply;
}

std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nServer: test\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<FakeTcp*> Network::tcps() const {
  std::vector<FakeTcp*> all;
  for (const auto& tcp : tcps_) all.push_back(tcp.get());
  return all;
}

std::vector<std::string> Segments(const std::string& reply, size_t first) {
  std::vector<std::string> segments{reply.substr(0, first)};
  for (size_t at = first; at < reply.size(); at += 4096) segments.push_back(reply.substr(at, 4096));
  return segments;
}

std::string Compress(std::string_view data, Wrapper wrapper) {
  const int windowBits = wrapper == Wrapper::Gzip ? 16 + MAX_WBITS : wrapper == Wrapper::Zlib ? MAX_WBITS : -MAX_WBITS;
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string compressed(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_out = uInt(compressed.size());
  deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  return compressed;
}

std::string Zip(const std::string& name, const std::vector<uint8_t>& data) {
  const std::string compressed = Compress({reinterpret_cast<const char*>(data.data()), data.size()}, Wrapper::None);
  std::string out;
  const auto put = [&](uint32_t value, int size) {
    for (int byte = 0; byte < size; ++byte) out += char(value >> (8 * byte));
  };
  put(0x04034B50, 4);
  put(20, 2);
  put(0, 2);
  put(8, 2);
  put(0, 4);
  put(uint32_t(crc32(0, data.data(), uInt(data.size()))), 4);
  put(uint32_t(compressed.size()), 4);
  put(uint32_t(data.size()), 4);
  put(uint32_t(name.size()), 2);
  put(0, 2);
  return out + name + compressed;
}

}  // namespace host
