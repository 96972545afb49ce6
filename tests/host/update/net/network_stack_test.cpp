// The update's network members over a scripted card: DNS, HTTP and the download, and DHCP.
#include <zlib.h>

#include <random>

#include "platform/build_settings.h"
#include "tests/host/support/fake_network.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/dns_client.h"
#include "update/net/dns_message.h"
#include "update/net/http_client.h"

namespace {

using host::Answer;
using host::Datagram;
using host::Reply;
using host::Segments;
using host::Zip;
using Bytes = std::vector<uint8_t>;

constexpr EFI_IPv4_ADDRESS kStation{10, 0, 2, 15};
constexpr EFI_IPv4_ADDRESS kMask{255, 255, 255, 0};
constexpr EFI_IPv4_ADDRESS kResolver{10, 0, 2, 3};
constexpr EFI_IPv4_ADDRESS kServer{10, 0, 2, 2};
constexpr EFI_STATUS kFailed = ~EFI_STATUS{0};

class NetworkStack : public FirmwareTest {
 protected:
  NetworkStack() {
    InstallNetworkProtocols();
    gUpdateNet = {.dnsServer = kResolver, .stationAddress = kStation, .subnetMask = kMask};
  }

  // Resolves the update server through the DNS member, as the front end does.
  EFI_STATUS Resolve(const char* host, NetConfigRecord* routes = nullptr) {
    KovaDnsProtocol& dns = *gNetworkProtocols.dns;
    DnsContext* context = nullptr;
    EFI_STATUS status = dns.DNSInit(&dns, &context, kMask);
    if (!EFI_ERROR(status)) status = dns.DNSConnect(&dns, network.Handle(), routes, context);
    if (!EFI_ERROR(status)) status = dns.GetIPbyName(&dns, context, host);
    return status;
  }

  static HttpContext* ConnectTo(host::Network& card, NetConfigRecord* routes = nullptr) {
    KovaHttpProtocol& http = *gNetworkProtocols.http;
    HttpContext* context = nullptr;
    EXPECT_EQ(http.HTTPInit(&http, &context, kStation, kMask), EFI_SUCCESS);
    EXPECT_EQ(http.HTTPConnect(&http, card.Handle(), routes, context), EFI_SUCCESS);
    http.context = gNetworkProtocols.download->context = context;
    return context;
  }
  HttpContext* Connect(NetConfigRecord* routes = nullptr) { return ConnectTo(network, routes); }

  EFI_STATUS Download(const char* path, Bytes* image = nullptr, bool copy = false) {
    KovaDownloadProtocol& download = *gNetworkProtocols.download;
    uint8_t* data = nullptr;
    UINTN size = 0;
    const EFI_STATUS status = download.Download_File(&download, "update.kova.test", path, 1, copy, &data, &size);
    if (image && data) image->assign(data, data + size);
    return status;
  }

  host::Network network;
};

TEST_F(NetworkStack, TheProtocolsAreInstalledOnceOnOneHandle) {
  const EFI_HANDLE first = gNetworkProtocols.handle;
  EXPECT_EQ(InstallNetworkProtocols(), EFI_ALREADY_STARTED);
  EXPECT_EQ(gNetworkProtocols.handle, first);
  for (const EFI_GUID* guid : {&KovaCableProtocol::kGuid, &KovaPppoeProtocol::kGuid, &KovaDnsProtocol::kGuid,
                               &KovaHttpProtocol::kGuid, &KovaDownloadProtocol::kGuid}) {
    EXPECT_EQ(host::HandlesOf(*guid), std::vector<EFI_HANDLE>{first});
  }
  EXPECT_EQ(gNetworkProtocols.dns->protocolHandle, first);
  EXPECT_EQ(gNetworkProtocols.http->imageHandle, gImageHandle);
  UINTN total = 7, received = 7;
  gNetworkProtocols.download->Download_GetProgress(gNetworkProtocols.download, &total, &received);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(received, 0u);
}

TEST_F(NetworkStack, TheResolverIsAskedOnPort53AndItsAnswerKept) {
  network.dns = [](const Datagram& query) { return Answer(query); };
  NetRouteEntry routes[] = {{{}, {}, {10, 0, 2, 1}}, {{192, 168, 0, 0}, {255, 255, 0, 0}, {}}};
  NetConfigRecord config{kStation, kMask, 2, routes};
  EXPECT_EQ(Resolve("update.kova.test", &config), EFI_SUCCESS);
  EXPECT_EQ(gUpdateNet.serverAddress, kServer);
  ASSERT_EQ(network.queries.size(), 1u);
  EXPECT_EQ(network.queries[0].size(), 12u + 17 + 5);
  const EFI_UDP4_CONFIG_DATA& used = *network.udp->config;
  EXPECT_EQ(used.RemotePort, 53);
  EXPECT_EQ(used.RemoteAddress, kResolver);
  EXPECT_EQ(used.StationAddress, kStation);
  EXPECT_EQ(used.TimeToLive, 64);
  EXPECT_TRUE(used.AcceptBroadcast && used.AllowDuplicatePort && !used.UseDefaultAddress);
  ASSERT_TRUE(network.querySession);
  const EFI_UDP4_SESSION_DATA& session = *network.querySession;
  EXPECT_EQ(session.SourceAddress, kStation);
  EXPECT_EQ(session.SourcePort, 49152);  // the port the driver chose
  EXPECT_EQ(session.DestinationAddress, kResolver);
  EXPECT_EQ(session.DestinationPort, 53);
  ASSERT_EQ(network.routes.size(), 1u);  // only the one with a gateway
  EXPECT_EQ(network.routes[0].gateway, (EFI_IPv4_ADDRESS{10, 0, 2, 1}));
  EXPECT_EQ(network.recycled, 1);

  // The built-in index host is asked over the same instance.
  KovaDnsProtocol& dns = *gNetworkProtocols.dns;
  DnsContext* context = nullptr;
  ASSERT_EQ(dns.DNSInit(&dns, &context, kMask), EFI_SUCCESS);
  ASSERT_EQ(dns.DNSConnect(&dns, network.Handle(), nullptr, context), EFI_SUCCESS);
  EXPECT_EQ(dns.GetIdxIPbyName(&dns, context), EFI_SUCCESS);
  ASSERT_EQ(network.queries.size(), 2u);
  const auto asked = BuildDnsQuery(context->transactionId, kUpdateIndexHost);
  ASSERT_TRUE(asked);
  EXPECT_EQ(network.queries[1], Datagram(asked->bytes.begin(), asked->bytes.begin() + asked->size));
}

TEST_F(NetworkStack, ARefusedAnswerLeavesTheServerAddress) {
  gUpdateNet.serverAddress = {1, 2, 3, 4};
  network.dns = [](const Datagram& query) {
    auto reply = Answer(query);
    (*reply)[3] = 0;  // an authoritative server that does not recurse
    return reply;
  };
  EXPECT_EQ(Resolve("update.kova.test"), 1u);
  EXPECT_EQ(gUpdateNet.serverAddress, (EFI_IPv4_ADDRESS{1, 2, 3, 4}));
  EXPECT_EQ(Resolve("bad..name"), EFI_INVALID_PARAMETER);
}

TEST_F(NetworkStack, ASilentResolverTimesOutAndARetryStartsClean) {
  const host::Duration start = host::Now();
  EXPECT_EQ(Resolve("update.kova.test"), EFI_TIMEOUT);
  EXPECT_GE(host::Now() - start, 10s);
  EXPECT_LT(host::Now() - start, 11s);
  EXPECT_EQ(network.cancelled, 1);  // the receive does not stay queued
  network.dns = [](const Datagram& query) { return Answer(query); };
  EXPECT_EQ(Resolve("update.kova.test"), EFI_SUCCESS);
  EXPECT_EQ(network.udpChildren, 1);  // the first attempt's child is gone
  EXPECT_EQ(gUpdateNet.serverAddress, kServer);
}

TEST_F(NetworkStack, ASendThatCompletesAtOnceIsNotWaitedFor) {
  network.dns = [](const Datagram& query) { return Answer(query); };
  network.sendAtOnce = EFI_NO_MAPPING;
  host::Duration start = host::Now();
  EXPECT_EQ(Resolve("update.kova.test"), EFI_NO_MAPPING);
  EXPECT_LT(host::Now() - start, host::kPollTime);  // never polled
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("DNSTransmit Fail"));

  network.sendAtOnce = EFI_SUCCESS;
  start = host::Now();
  EXPECT_EQ(Resolve("update.kova.test"), EFI_SUCCESS);
  EXPECT_LT(host::Now() - start, 2 * host::kPollTime);  // the one poll that brought the answer
  EXPECT_EQ(gUpdateNet.serverAddress, kServer);
}

TEST_F(NetworkStack, AnInterfaceWithoutUdpOrTcpIsRefused) {
  KovaDnsProtocol& dns = *gNetworkProtocols.dns;
  DnsContext* resolver = nullptr;
  ASSERT_EQ(dns.DNSInit(&dns, &resolver, kMask), EFI_SUCCESS);
  EXPECT_EQ(dns.DNSConnect(&dns, gImageHandle, nullptr, resolver), EFI_UNSUPPORTED);
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("Locate Udp4 Binding Protocol Fail"));
  EXPECT_EQ(dns.DNSConnect(&dns, nullptr, nullptr, resolver), EFI_ABORTED);
  EXPECT_EQ(dns.GetIPbyName(&dns, resolver, "update.kova.test"), EFI_INVALID_PARAMETER);

  KovaHttpProtocol& http = *gNetworkProtocols.http;
  HttpContext* web = nullptr;
  ASSERT_EQ(http.HTTPInit(&http, &web, kStation, kMask), EFI_SUCCESS);
  EXPECT_EQ(http.HTTPConnect(&http, gImageHandle, nullptr, web), EFI_UNSUPPORTED);
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("Locate Tcp4 Binding Protocol Fail"));
}

TEST_F(NetworkStack, TheIndexAndTheImageComeOverOneConnection) {
  const Bytes image(300'000, 0x5A);
  const std::string index = "<version>0220\r\n<release-date>8/6/2018\r\n<path>/pub/KOVA/mb/NIMBO.zip\r\n";
  network.web = [&](const std::string& request) {
    if (request.starts_with("GET /idx/NIMBO.idx ")) return Segments(Reply(index));
    return Segments(Reply(Zip("NIMBO-T610M-W.CAP", image)), 90);
  };
  HttpContext* context = Connect();
  const EFI_TCP4_CONFIG_DATA& used = *network.tcp->config;
  EXPECT_EQ(used.AccessPoint.RemotePort, 80);
  EXPECT_TRUE(used.AccessPoint.ActiveFlag);
  EXPECT_EQ(used.TimeToLive, 128);
  const EFI_TCP4_OPTION& option = *network.tcp->option;
  EXPECT_EQ(option.ConnectionTimeout, 15u);
  EXPECT_EQ(option.ReceiveBufferSize, 0xFFFFu);
  EXPECT_EQ(option.SendBufferSize, 0xFFFFu);
  EXPECT_EQ(option.DataRetries, 12u);
  EXPECT_EQ(option.KeepAliveTime, 7200u);
  EXPECT_TRUE(option.EnableNagle && !option.EnableWindowScaling && !option.EnableTimeStamp);

  KovaHttpProtocol& http = *gNetworkProtocols.http;
  ASSERT_EQ(http.GET_Idx(&http, context, "update.kova.test", "/idx/NIMBO.idx"), EFI_SUCCESS);
  EXPECT_EQ(network.requests[0],
            "GET /idx/NIMBO.idx HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\nHost: update.kova.test\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(context->index.result.version, 220u);
  EXPECT_EQ(std::u16string(context->index.result.romName), u"NIMBO.zip");

  Bytes received;
  ASSERT_EQ(Download("/pub/KOVA/mb/NIMBO.zip", &received), EFI_SUCCESS);
  EXPECT_EQ(received, image);
  EXPECT_EQ(network.tcp->largestReceive, 4096u);  // a receive takes at most 4096 bytes
  EXPECT_EQ(network.tcpChildren, 1);
  UINTN total = 7, done = 7;
  gNetworkProtocols.download->Download_GetProgress(gNetworkProtocols.download, &total, &done);
  EXPECT_EQ(total + done, 0u);
}

TEST_F(NetworkStack, ABrokenDownloadEndsInAnError) {
  const std::string archive = Zip("X.CAP", Bytes(20'000, 1));
  std::string damaged = archive;
  damaged[20 + 30] ^= 0x55;  // inside the deflate data
  struct Case {
    const char* what;
    std::vector<std::string> segments;
    host::Network::AfterReply after;
    EFI_STATUS expected;
  };
  const std::string full = Reply(archive);
  const Case cases[] = {
      {"cut connection", {full.substr(0, full.size() - 100)}, host::Network::AfterReply::Close, EFI_CONNECTION_FIN},
      {"silent server", {full.substr(0, full.size() - 100)}, host::Network::AfterReply::KeepOpen, EFI_TIMEOUT},
      {"missing file",
       {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"},
       host::Network::AfterReply::KeepOpen,
       kFailed},
      {"no length", {"HTTP/1.1 200 OK\r\n\r\n" + archive}, host::Network::AfterReply::Close, kFailed},
      {"wrong CRC", Segments(Reply(damaged)), host::Network::AfterReply::KeepOpen, EFI_CRC_ERROR},
  };
  for (const Case& test : cases) {
    host::Network card;
    card.web = [&](const std::string&) { return test.segments; };
    card.afterReply = test.after;
    KovaHttpProtocol& http = *gNetworkProtocols.http;
    HttpContext* context = nullptr;
    ASSERT_EQ(http.HTTPInit(&http, &context, kStation, kMask), EFI_SUCCESS);
    ASSERT_EQ(http.HTTPConnect(&http, card.Handle(), nullptr, context), EFI_SUCCESS);
    gNetworkProtocols.download->context = context;
    const host::Duration start = host::Now();
    Bytes received;
    EXPECT_EQ(Download("/x.zip", &received), test.expected) << test.what;
    EXPECT_TRUE(received.empty()) << test.what;
    if (test.expected == EFI_TIMEOUT) {
      EXPECT_GE(host::Now() - start, 30s);
      EXPECT_LT(host::Now() - start, 31s);
      EXPECT_EQ(card.cancelled, 1);
    }
    // A reply that was not read to its end takes its connection with it; a broken archive leaves it as it was.
    if (test.expected == EFI_CRC_ERROR) {
      EXPECT_EQ(http.HTTP_Disconnect(&http, context), EFI_SUCCESS);
    } else {
      EXPECT_EQ(card.tcps().back()->closed, host::FakeTcp::Closed::Gracefully) << test.what;
    }
    EXPECT_EQ(card.tcpChildren, 0) << test.what;
  }
}

// The index, then the image, from a server that may end its connections.
class TwoRequests : public NetworkStack {
 protected:
  void Serve(host::Network& card, std::function<std::string(const std::string& body)> reply = Reply) {
    card.web = [this, reply](const std::string& request) {
      if (request.starts_with("GET /idx/NIMBO.idx ")) return Segments(reply(index));
      return Segments(reply(Zip("NIMBO-T610M-W.CAP", image)), 90);
    };
  }

  // Before a card goes away, so that nothing of the program holds on to its connection.
  static void HangUp() {
    KovaHttpProtocol& http = *gNetworkProtocols.http;
    if (http.context && http.context->tcp.tcp) http.HTTP_Disconnect(&http, http.context);
  }

  EFI_STATUS FetchIndex() {
    KovaHttpProtocol& http = *gNetworkProtocols.http;
    return http.GET_Idx(&http, http.context, "update.kova.test", "/idx/NIMBO.idx");
  }

  // Noise, which the archive does not shrink.
  const Bytes image = [] {
    Bytes noise(50'000);
    std::mt19937 random(21);
    std::generate(noise.begin(), noise.end(), [&] { return uint8_t(random()); });
    return noise;
  }();
  const std::string index = "<version>0220\r\n<release-date>8/6/2018\r\n<path>/pub/KOVA/mb/NIMBO.zip\r\n";
};

TEST_F(TwoRequests, AConnectionThatTheServerEndedIsReplacedForTheNextRequest) {
  const auto withHeaders = [](const char* statusLine, const char* headers) {
    return [=](const std::string& body) {
      return std::string(statusLine) + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
             "\r\n\r\n" + body;
    };
  };
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> reply;
    host::Network::AfterReply after;
    const char* logged;  // why the second connection was made; none when the first one is kept
  };
  const Case kCases[] = {
      {"kept", Reply, host::Network::AfterReply::KeepOpen, nullptr},
      {"HTTP/1.0 kept alive", withHeaders("HTTP/1.0 200 OK", "Connection: Keep-Alive\r\n"),
       host::Network::AfterReply::KeepOpen, nullptr},
      {"Connection: close", withHeaders("HTTP/1.1 200 OK", "Connection: Close\r\n"), host::Network::AfterReply::Close,
       "the server said Connection: close"},
      {"HTTP/1.0", withHeaders("HTTP/1.0 200 OK", "Server: old\r\n"), host::Network::AfterReply::Close,
       "the server answered HTTP/1.0 without keep-alive"},
      {"FIN after the reply", Reply, host::Network::AfterReply::Close, "the server closed the connection"},
      {"reset after the reply", Reply, host::Network::AfterReply::Reset, "the server reset the connection"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    host::Network card;
    Serve(card, c.reply);
    card.afterReply = c.after;
    ConnectTo(card);
    const size_t logged = host::DebugText().size();
    ASSERT_EQ(FetchIndex(), EFI_SUCCESS);
    Bytes received;
    ASSERT_EQ(Download("/pub/KOVA/mb/NIMBO.zip", &received), EFI_SUCCESS);
    EXPECT_EQ(received, image);
    EXPECT_EQ(card.tcpConnections, c.logged ? 2 : 1);
    EXPECT_EQ(card.requests.size(), 2u);
    const int alive = card.tcpChildren;
    HangUp();
    const std::string log = host::DebugText().substr(logged);
    EXPECT_EQ(alive, 1);  // the first one is gone once the second is there
    if (!c.logged) {
      EXPECT_THAT(log, testing::Not(testing::HasSubstr("a new connection")));
      continue;
    }
    EXPECT_THAT(log, testing::HasSubstr(std::string("HTTP: a new connection, as ") + c.logged));
    // The first connection is closed before the second is opened; a reset one has nothing left to close.
    EXPECT_EQ(card.tcps().front()->closed, c.after == host::Network::AfterReply::Reset
                                               ? host::FakeTcp::Closed::No
                                               : host::FakeTcp::Closed::Gracefully);
  }
}

// As when the server's keep-alive runs out just as the request goes out: nothing of the reply comes.
TEST_F(TwoRequests, AKeptConnectionThatEndsUnansweredIsTriedOnceOnANewOne) {
  int unanswered = 1;
  Serve(network);
  const auto serve = network.web;
  network.web = [&](const std::string& request) -> std::vector<std::string> {
    if (request.starts_with("GET /idx/") || unanswered-- <= 0) return serve(request);
    network.tcp->peerClosed = true;
    return {};
  };
  ConnectTo(network);
  ASSERT_EQ(FetchIndex(), EFI_SUCCESS);
  Bytes received;
  ASSERT_EQ(Download("/pub/KOVA/mb/NIMBO.zip", &received), EFI_SUCCESS);
  EXPECT_EQ(received, image);
  EXPECT_EQ(network.tcpConnections, 2);
  EXPECT_THAT(host::DebugText(),
              testing::HasSubstr("HTTP: a new connection, as the server ended the kept connection before the reply"));

  // Once, not for ever; and a new connection that ends unanswered is no reason to try again.
  unanswered = 5;
  EXPECT_EQ(Download("/pub/KOVA/mb/NIMBO.zip"), EFI_CONNECTION_FIN);
  EXPECT_EQ(network.requests.size(), 5u);
  EXPECT_EQ(network.tcpConnections, 3);
}

TEST_F(TwoRequests, CompressedBodiesAreInflatedAndTheirStatedSizesChecked) {
  const auto gzip = [](const std::string& text) { return host::Compress(text, host::Wrapper::Gzip); };
  const auto coded = [](const char* coding, const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Encoding: " + std::string(coding) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const auto wrongLength = [&](const std::string& text) {
    std::string body = gzip(text);
    body[body.size() - 4] ^= 1;  // the trailer's length
    return body;
  };
  struct Case {
    const char* what;
    std::string reply;
    EFI_STATUS expected;
  };
  const Case kCases[] = {
      {"gzip", coded("gzip", gzip(index)), EFI_SUCCESS},
      {"x-gzip", coded("X-GZIP", gzip(index)), EFI_SUCCESS},
      {"deflate as zlib", coded("deflate", host::Compress(index, host::Wrapper::Zlib)), EFI_SUCCESS},
      {"deflate as raw data", coded("deflate", host::Compress(index, host::Wrapper::None)), EFI_SUCCESS},
      {"identity", coded("identity", index), EFI_SUCCESS},
      {"wrong length in the trailer", coded("gzip", wrongLength(index)), EFI_CRC_ERROR},
      {"cut short", coded("gzip", gzip(index).substr(0, 20)), EFI_CRC_ERROR},
      {"more after the stream", coded("gzip", gzip(index) + "tail"), EFI_CRC_ERROR},
      {"not compressed at all", coded("gzip", index), EFI_CRC_ERROR},
      {"another coding", coded("br", index), kFailed},
      {"two codings", coded("gzip, gzip", gzip(gzip(index))), kFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    host::Network card;
    card.web = [&](const std::string&) { return Segments(c.reply); };
    HttpContext* context = ConnectTo(card);
    EXPECT_EQ(FetchIndex(), c.expected);
    EXPECT_EQ(context->index.result.version, c.expected == EFI_SUCCESS ? 220u : 0u);
    HangUp();
  }

  // The image may come compressed too, and its archive is checked after it is inflated.
  host::Network card;
  Serve(card, [&](const std::string& body) { return coded("gzip", gzip(body)); });
  ConnectTo(card);
  Bytes received;
  ASSERT_EQ(Download("/pub/KOVA/mb/NIMBO.zip", &received), EFI_SUCCESS);
  EXPECT_EQ(received, image);
  EXPECT_EQ(card.tcpConnections, 1);
  HangUp();
}

TEST_F(TwoRequests, AStalledTransferEndsAndAStoppedOneAtOnceAndBothCloseTheirConnection) {
  struct Case {
    std::chrono::milliseconds perByte;
    EFI_STATUS expected;
    host::Duration within;
  };
  // 2400 and 1714 bytes a minute: the first just enough, the second not. A byte every 20 s is never silent for 30 s.
  const Case kCases[] = {{25ms, EFI_SUCCESS, 200s}, {35ms, EFI_TIMEOUT, 61s}, {20s, EFI_TIMEOUT, 61s}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.perByte.count());
    host::Network card;
    card.web = [&](const std::string&) { return std::vector{Reply(std::string(5000, 'x'))}; };
    card.trickle = c.perByte;
    ConnectTo(card);
    const host::Duration start = host::Now();
    EXPECT_EQ(Download("/x.zip"), c.expected == EFI_SUCCESS ? EFI_VOLUME_CORRUPTED : c.expected);
    EXPECT_LT(host::Now() - start, c.within);
    HangUp();
    if (c.expected == EFI_SUCCESS) continue;
    EXPECT_GE(host::Now() - start, 60s);
    EXPECT_EQ(card.tcps().back()->closed, host::FakeTcp::Closed::Gracefully);
    EXPECT_EQ(card.tcpChildren, 0);
  }

  host::Network card;
  Serve(card);
  card.trickle = 10ms;  // more than eight minutes for the archive
  ConnectTo(card);
  host::After(5s, [] { RequestDownloadStop(true); });
  const host::Duration start = host::Now();
  EXPECT_EQ(Download("/pub/KOVA/mb/NIMBO.zip"), EFI_ABORTED);
  EXPECT_LT(host::Now() - start, 5s + 2 * host::kPollTime);
  EXPECT_EQ(card.tcps().back()->closed, host::FakeTcp::Closed::Aborted);
  EXPECT_EQ(FetchIndex(), EFI_ABORTED);  // until the stop is taken back
  RequestDownloadStop(false);
  card.trickle.reset();
  Bytes received;
  ASSERT_EQ(Download("/pub/KOVA/mb/NIMBO.zip", &received), EFI_SUCCESS);
  EXPECT_EQ(received, image);
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("HTTP: a new connection, as the last transfer failed"));
  HangUp();
}

TEST_F(NetworkStack, TheDriveCopyIsBestEffortAndReplacesTheOldFile) {
  const Bytes image(1000, 0x11);
  std::string name = "NIMBO-T610M-W.CAP";
  network.web = [&](const std::string&) { return Segments(Reply(Zip(name, image))); };
  Connect();
  Bytes received;
  EXPECT_EQ(Download("/a.zip", &received, true), EFI_SUCCESS);  // no drive at all
  EXPECT_EQ(received, image);

  host::Drive drive;
  drive.AddFile(u"\\NIMBO-T610M-W.C", Bytes(500'000, 0xEE));
  EXPECT_EQ(Download("/a.zip", nullptr, true), EFI_SUCCESS);
  EXPECT_EQ(drive.Content(u"\\NIMBO-T610M-W.C"), image);

  name = "..\\EFI\\BOOT\\BOOTX64.CAP";
  EXPECT_EQ(Download("/a.zip", nullptr, true), EFI_SUCCESS);
  EXPECT_EQ(drive.Files().size(), 1u);

  drive.media.ReadOnly = true;
  name = "OTHER.CAP";
  EXPECT_EQ(Download("/a.zip", nullptr, true), EFI_SUCCESS);  // the copy failed, the download did not
}

TEST_F(NetworkStack, RequestsThatCouldSteerTheServerAreNotSent) {
  Connect();
  for (const char* path : {"/a b.zip", "/a\r\nHost: x", "", "/\x7F"}) EXPECT_EQ(Download(path), kFailed) << path;
  EXPECT_EQ(Download(std::string(1000, 'p').c_str()), kFailed);
  EXPECT_TRUE(network.requests.empty());
}

TEST_F(NetworkStack, AServerThatNeverAcceptsEndsTheConnectInTime) {
  network.acceptConnections = false;
  KovaHttpProtocol& http = *gNetworkProtocols.http;
  HttpContext* context = nullptr;
  ASSERT_EQ(http.HTTPInit(&http, &context, kStation, kMask), EFI_SUCCESS);
  const host::Duration start = host::Now();
  EXPECT_EQ(http.HTTPConnect(&http, network.Handle(), nullptr, context), EFI_TIMEOUT);
  EXPECT_LT(host::Now() - start, 21s);
  EXPECT_EQ(network.cancelled, 1);
  EXPECT_EQ(network.tcpChildren, 0);
  EXPECT_EQ(http.HTTPConnect(&http, nullptr, nullptr, context), EFI_ABORTED);
}

TEST_F(NetworkStack, AConnectionEndsWithOurFinAndAShortWaitAndNothingIsSentOnceItsLinkHasGone) {
  struct Case {
    const char* what;
    bool answersFin;
    bool linkLost;
    EFI_STATUS expected;
    int closes;
    host::Duration atMost;
  };
  const Case cases[] = {
      {"a peer that answers", true, false, EFI_SUCCESS, 1, 1s},
      {"a silent peer", false, false, EFI_TIMEOUT, 1, 5s},
      {"no link", true, true, EFI_SUCCESS, 0, 1s},
  };
  for (const Case& test : cases) {
    host::Network card;
    card.answersFin = test.answersFin;
    card.web = [](const std::string&) { return std::vector<std::string>{}; };
    KovaHttpProtocol& http = *gNetworkProtocols.http;
    HttpContext* context = nullptr;
    ASSERT_EQ(http.HTTPInit(&http, &context, kStation, kMask), EFI_SUCCESS);
    ASSERT_EQ(http.HTTPConnect(&http, card.Handle(), nullptr, context), EFI_SUCCESS);
    gNetLinkLost = test.linkLost;
    const host::Duration start = host::Now();
    EXPECT_EQ(http.HTTP_Disconnect(&http, context), test.expected) << test.what;
    EXPECT_LE(host::Now() - start, test.atMost) << test.what;
    EXPECT_EQ(card.closes, test.closes) << test.what;
    EXPECT_EQ(card.tcpChildren, 0) << test.what;
    EXPECT_EQ(http.HTTP_Disconnect(&http, context), EFI_INVALID_PARAMETER) << test.what;  // nothing left to close
    gNetLinkLost = false;
  }
}

TEST_F(NetworkStack, AWaitEndsAtOnceWhenTheLinkGoes) {
  network.web = [](const std::string&) { return std::vector<std::string>{}; };  // a server that never answers
  HttpContext* context = Connect();
  gNetLinkLost = true;
  const host::Duration start = host::Now();
  EXPECT_EQ(Download("/x.zip"), EFI_NO_MEDIA);
  EXPECT_LT(host::Now() - start, 1s);
  gNetLinkLost = false;
  EXPECT_EQ(gNetworkProtocols.http->HTTP_Disconnect(gNetworkProtocols.http, context), EFI_SUCCESS);
}

TEST_F(NetworkStack, DottedAddressesConvertAndMalformedOnesLeaveTheOutput) {
  const std::pair<const char16_t*, EFI_IPv4_ADDRESS> good[] = {
      {u"10.0.2.15", {10, 0, 2, 15}},
      {u" \t255.255.255.0", {255, 255, 255, 0}},
      {u"1.2.3.4 and more", {1, 2, 3, 4}},
      {u"0.0.0.0\r\n", {0, 0, 0, 0}},
  };
  for (const auto& [text, expected] : good) {
    EFI_IPv4_ADDRESS address{9, 9, 9, 9};
    EXPECT_EQ(StrToIp4(text, &address), EFI_SUCCESS);
    EXPECT_EQ(address, expected);
  }
  for (const char16_t* text :
       {u"1.2.3.256", u"1.2.3", u"1.2..3.4", u"1.2.3.4x", u"", u"a.b.c.d", u"1.2.3.-4", u"300.1.1.1", u"1.2.3.4.5"}) {
    EFI_IPv4_ADDRESS address{9, 9, 9, 9};
    EXPECT_EQ(StrToIp4(text, &address), EFI_SUCCESS);
    EXPECT_EQ(address, (EFI_IPv4_ADDRESS{9, 9, 9, 9}));
  }
  EXPECT_EQ(StrToIp4(u"1.2.3.4", nullptr), EFI_SUCCESS);
}

}  // namespace
