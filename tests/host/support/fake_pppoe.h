// A network card's Managed Network driver, scripted by the test, and a small access concentrator behind it.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "platform/efi/network.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"
#include "update/net/pppoe_link.h"

namespace host {

using Bytes = std::vector<uint8_t>;

// Goes out as the card's CurrentAddress and as the destination of each frame that Reply builds.
inline constexpr uint8_t kClient[6] = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
inline constexpr uint8_t kServer[6] = {0x02, 0x00, 0x00, 0xAC, 0x00, 0x01};

// One card: what goes out is answered by `answer`, and the answers come in one per Poll.
struct FakeMnp : EFI_MANAGED_NETWORK_PROTOCOL {
  // The cast holds because the firmware interface is a base of FakeMnp, so a callback that is
  // handed only `self` reaches the scripted state.
  static FakeMnp* From(EFI_MANAGED_NETWORK_PROTOCOL* self) { return static_cast<FakeMnp*>(self); }

  FakeMnp() {
    Implement(GetModeData,
              [](EFI_MANAGED_NETWORK_PROTOCOL*, EFI_MANAGED_NETWORK_CONFIG_DATA*, EFI_SIMPLE_NETWORK_MODE* mode) {
                *mode = {};
                // Destination, source and type: 6 + 6 + 2 bytes. Poll skips the same 14 bytes to
                // find the payload.
                mode->MediaHeaderSize = 14;
                memcpy(mode->CurrentAddress.Addr, kClient, 6);
                return EFI_SUCCESS;
              });
    Implement(Configure, [](EFI_MANAGED_NETWORK_PROTOCOL* self, const EFI_MANAGED_NETWORK_CONFIG_DATA* config) {
      // A test sets an error here to make Configure fail; the filter then keeps its earlier value.
      if (EFI_ERROR(From(self)->configureStatus)) return From(self)->configureStatus;
      From(self)->filter = config->ProtocolTypeFilter;
      return EFI_SUCCESS;
    });
    Implement(Transmit, [](EFI_MANAGED_NETWORK_PROTOCOL* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token) {
      // Only the first fragment is read, so the caller has to put the whole frame there, Ethernet
      // header included.
      const auto& fragment = token->Packet.TxData->FragmentTable[0];
      const auto* bytes = static_cast<const uint8_t*>(fragment.FragmentBuffer);
      Bytes frame(bytes, bytes + fragment.FragmentLength);
      From(self)->sent.push_back(frame);
      // Replies are only queued here. They reach the program through a later Poll, so a Transmit
      // never completes a receive by itself.
      if (From(self)->answer) {
        for (Bytes& reply : From(self)->answer(frame)) From(self)->incoming.push_back(std::move(reply));
      }
      token->Status = EFI_SUCCESS;
      IgnoreStatus(gBS->SignalEvent(token->Event), "a notice to whoever listens: nothing here waits for them");
      return EFI_SUCCESS;
    });
    Implement(Receive, [](EFI_MANAGED_NETWORK_PROTOCOL* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token) {
      From(self)->receiving = token;
      return EFI_SUCCESS;
    });
    Implement(Cancel, [](EFI_MANAGED_NETWORK_PROTOCOL* self, EFI_MANAGED_NETWORK_COMPLETION_TOKEN*) {
      // Drops the pending receive whichever token is passed, without setting a status or
      // signalling an event. Queued frames then wait for the next Receive.
      From(self)->receiving = nullptr;
      return EFI_SUCCESS;
    });
    Implement(Poll, [](EFI_MANAGED_NETWORK_PROTOCOL* self) {
      FakeMnp& mnp = *From(self);
      if (!mnp.receiving || mnp.incoming.empty()) return EFI_SUCCESS;
      // `data` points into this copy, so what was delivered before stays readable only until a
      // later Poll takes another frame, even one that the filter drops.
      mnp.current = mnp.incoming.front();
      mnp.incoming.pop_front();
      const uint16_t type = uint16_t(mnp.current[12] << 8 | mnp.current[13]);
      // A frame of another type is used up while the receive stays pending, so a further Poll can
      // still complete it. A filter of 0 lets every type through.
      if (mnp.filter && type != mnp.filter) return EFI_SUCCESS;
      mnp.data = {};
      mnp.data.DestinationAddress = mnp.current.data();
      mnp.data.SourceAddress = mnp.current.data() + 6;
      mnp.data.ProtocolType = type;
      mnp.data.PacketData = mnp.current.data() + 14;
      // A frame of 34 bytes gives a DataLength of 20. The frame must hold at least its 14 header
      // bytes, or the subtraction wraps.
      mnp.data.DataLength = uint32_t(mnp.current.size() - 14);
      ++mnp.delivered;
      // Each delivery gets an event of its own, which the receiver signals when it is done with
      // the data. It has to exist before the token is signalled, since the receiver may recycle at
      // once.
      IgnoreStatus(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Recycled, &mnp, &mnp.data.RecycleEvent),
                   "the stand-in has no one to tell");
      EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token = mnp.receiving;
      // Cleared before the signal, so that a notification that calls Receive again leaves its new
      // token in place.
      mnp.receiving = nullptr;
      token->Status = EFI_SUCCESS;
      token->Packet.RxData = &mnp.data;
      IgnoreStatus(gBS->SignalEvent(token->Event), "a notice to whoever listens: nothing here waits for them");
      return EFI_SUCCESS;
    });
  }

  // Counts a returned packet and closes the event made for it in Poll. When `recycled` equals
  // `delivered`, each packet was given back.
  static void EFIAPI Recycled(EFI_EVENT event, void* fake) {
    ++static_cast<FakeMnp*>(fake)->recycled;
    IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
  }

  std::function<std::vector<Bytes>(const Bytes&)> answer;
  std::vector<Bytes> sent;
  std::deque<Bytes> incoming;
  Bytes current;
  EFI_MANAGED_NETWORK_RECEIVE_DATA data{};
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN* receiving = nullptr;
  // In host byte order, as Poll puts the type together from bytes 12 and 13.
  uint16_t filter = 0;
  EFI_STATUS configureStatus = EFI_SUCCESS;
  int delivered = 0, recycled = 0;
};

// A service binding whose children are new handles with one protocol each. As firmware does, a child whose protocol
// a driver still holds cannot be destroyed.
template <class Protocol>
struct ChildBinding : EFI_SERVICE_BINDING_PROTOCOL {
  // All children share the one `instance`, which must therefore be set before the first
  // CreateChild. What tells children apart is their handle, kept in `made`.
  ChildBinding() {
    Implement(CreateChild, [](EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE* handle) {
      auto* me = static_cast<ChildBinding*>(self);
      me->made.push_back(std::make_unique<host::Device>());
      me->made.back()->Install(me->instance);
      *handle = me->made.back()->Handle();
      ++me->children;
      return EFI_SUCCESS;
    });
    Implement(DestroyChild, [](EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE handle) {
      auto* me = static_cast<ChildBinding*>(self);
      const auto found = std::find_if(me->made.begin(), me->made.end(),
                                      [&](const auto& device) { return device->Handle() == handle; });
      // An unknown handle, or one already destroyed, changes no counter.
      if (found == me->made.end()) return EFI_INVALID_PARAMETER;
      // The child stays in `made` and counts as alive, so a driver that forgets to close the
      // protocol first shows up as a leftover child.
      if (IsOpenedByDriver(handle, Protocol::kGuid)) return EFI_ACCESS_DENIED;
      me->made.erase(found);
      ++me->destroyed;
      return EFI_SUCCESS;
    });
  }

  Protocol* instance = nullptr;
  std::list<std::unique_ptr<host::Device>> made;
  // Neither number ever goes down; the children alive are the difference, as PppoeCard::Children
  // computes it.
  int children = 0, destroyed = 0;  // made and destroyed so far
};

struct Binding : ChildBinding<EFI_MANAGED_NETWORK_PROTOCOL> {
  static constexpr EFI_GUID kGuid = EFI_MANAGED_NETWORK_PROTOCOL::kServiceBindingGuid;
};

// The card's IP4 driver: its instances are only counted.
struct Ip4Binding : ChildBinding<EFI_IP4_PROTOCOL> {
  static constexpr EFI_GUID kGuid = EFI_IP4_PROTOCOL::kServiceBindingGuid;
};

// Builds a whole frame: 14 bytes of Ethernet header, 6 of PPPoE header, then the payload from byte
// 20. `sessionWire` is written low byte first, so 0x3412 goes out as 12 34, while type and length
// go out high byte first.
inline Bytes Reply(const Bytes& to, uint16_t type, uint8_t code, uint16_t sessionWire, const Bytes& payload) {
  Bytes frame(kClient, kClient + 6);
  frame.insert(frame.end(), kServer, kServer + 6);
  frame.insert(frame.end(), {uint8_t(type >> 8), uint8_t(type), 0x11, code, uint8_t(sessionWire),
                             uint8_t(sessionWire >> 8), uint8_t(payload.size() >> 8), uint8_t(payload.size())});
  frame.insert(frame.end(), payload.begin(), payload.end());
  (void)to;
  return frame;
}

// The length counts code, id and the length field itself but not the protocol, so 6 bytes of data
// give 10. Its high byte is fixed at 0, which limits the data to 251 bytes.
inline Bytes Ppp(uint16_t protocol, uint8_t code, uint8_t id, const Bytes& data) {
  Bytes packet{uint8_t(protocol >> 8), uint8_t(protocol), code, id, 0, uint8_t(data.size() + 4)};
  packet.insert(packet.end(), data.begin(), data.end());
  return packet;
}

// An access concentrator that asks for no authentication and hands out 10.0.0.5 with the resolver 10.0.0.1.
inline std::vector<Bytes> Concentrator(const Bytes& frame) {
  // Frames must be at least 20 bytes long, and session frames 26, because the fields are read
  // without a length check.
  const uint16_t type = uint16_t(frame[12] << 8 | frame[13]);
  const Bytes tags(frame.begin() + 20, frame.end());
  if (type == pppoe::kDiscoveryType && frame[15] == pppoe::kPadi) {
    // The offer opens with an AC-Name tag of two characters, then repeats the client's own tags,
    // so that a client that sent a Host-Uniq finds it again.
    Bytes offer = {0x01, 0x02, 0, 2, 'a', 'c'};
    offer.insert(offer.end(), tags.begin(), tags.end());
    // A frame of another version comes first; it is dropped and the card goes on receiving.
    Bytes broken = Reply(frame, type, pppoe::kPado, 0, offer);
    broken[14] = 0x21;
    return {broken, Reply(frame, type, pppoe::kPado, 0, offer)};
  }
  if (type == pppoe::kDiscoveryType && frame[15] == pppoe::kPadr) {
    // The session number given here is the one that the `session` helper below puts on each
    // session frame.
    return {Reply(frame, type, pppoe::kPads, 0x3412, tags)};
  }
  if (type != pppoe::kSessionType) return {};
  const uint16_t protocol = uint16_t(frame[20] << 8 | frame[21]);
  const uint8_t code = frame[22], id = frame[23];
  const Bytes data(frame.begin() + 26, frame.end());
  const auto session = [&](const Bytes& packet) { return Reply(frame, pppoe::kSessionType, 0, 0x3412, packet); };
  if (protocol == pppoe::kLcp && code == 1) {
    // Link setup runs both ways: the concentrator sends its own request, with a magic number
    // option, and acknowledges the client's by returning its id and options unchanged.
    return {session(Ppp(pppoe::kLcp, 1, 0x80, {5, 6, 9, 9, 9, 9})), session(Ppp(pppoe::kLcp, 2, id, data))};
  }
  if (protocol == pppoe::kLcp && code == 5) return {session(Ppp(pppoe::kLcp, 6, id, {}))};
  if (protocol == pppoe::kIpcp && code == 1 && data[2] == 0) {
    return {session(Ppp(pppoe::kIpcp, 3, id, {3, 6, 10, 0, 0, 5, 129, 6, 10, 0, 0, 1, 131, 6, 10, 0, 0, 2}))};
  }
  if (protocol == pppoe::kIpcp && code == 1) {
    // The repeated request now starts with 10, so it passes the check above and is acknowledged,
    // along with the concentrator's own request for 10.0.0.1.
    return {session(Ppp(pppoe::kIpcp, 1, 0x81, {3, 6, 10, 0, 0, 1})), session(Ppp(pppoe::kIpcp, 2, id, data))};
  }
  // Anything else, such as the client's acknowledgements, gets silence.
  return {};
}

// The card with its service bindings, whose children are the scripted driver and an IP4 instance.
struct PppoeCard {
  PppoeCard() {
    // The instances are set before the bindings are installed, so no child can be made without
    // one.
    binding.instance = &mnp;
    ip4.instance = &ip4Instance;
    card.Install(&binding);
    card.Install(&ip4);
  }

  // Children of the card that are still there.
  int Children() const { return binding.children - binding.destroyed + ip4.children - ip4.destroyed; }

  FakeMnp mnp;
  EFI_IP4_PROTOCOL ip4Instance{};
  Binding binding;
  Ip4Binding ip4;
  // Declared last and so destroyed first, while the bindings installed on it still exist.
  Device card;
};

}  // namespace host
