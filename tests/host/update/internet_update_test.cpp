// The internet update from the utility: the network switched on, the network dialog, the index and the download, over
// a scripted card with its resolver and web server.
#include "update/internet_update.h"

#include <gmock/gmock.h>

#include <random>

#include "engine/post/handshake.h"
#include "forms/variables/variable_index.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "platform/scope_exit.h"
#include "tests/host/support/fake_network.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/update_connection.h"

namespace {

using host::Datagram;
using testing::HasSubstr;

constexpr CHAR16 kEnter = u'\r';
constexpr EFI_GUID kNetworkStackGuid = "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid;
constexpr EFI_GUID kFactoryFlagGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
constexpr EFI_GUID kIp4Config2 = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;
constexpr char16_t kChooseType[] = u"Please select the Internet connection type.";
constexpr char kFactoryIndex[] = "/pub/KOVA/mb/idx/AM4/private/NIMBO-T610M-W.idx";
constexpr char kIndex[] = "/pub/KOVA/mb/idx/Z2/NIMBO-T610M-W.idx";

std::string IndexOf(const std::string& version, const std::string& path) {
  return "<version>" + version + "\r\n<release-date>1/2/2019\r\n<path>" + path + "\r\n";
}

// What the download showed of its progress, on its way to the graphical box, and when the box closed.
std::vector<std::pair<ProgressBoxAction, UINTN>> progress;
host::Duration progressClosed{};
ProgressBoxFunction showProgress = nullptr;

EFI_STATUS EFIAPI RecordProgress(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                 const CHAR16* legend, UINTN percent, void** box, BoxHotKey* key) {
  progress.emplace_back(action, percent);
  if (action == ProgressBoxAction::Close) progressClosed = host::Now();
  return showProgress(action, title, message, legend, percent, box, key);
}

// Noise, which an archive does not shrink.
host::Bytes Noise(size_t size) {
  host::Bytes noise(size);
  std::mt19937 random(7);
  std::generate(noise.begin(), noise.end(), [&] { return uint8_t(random()); });
  return noise;
}

class InternetUpdate : public SetupTest {
 protected:
  InternetUpdate() {
    *gConnection = {};
    network.lease.ClientAddress = {10, 0, 2, 15};
    network.lease.SubnetMask = {255, 255, 255, 0};
    network.lease.RouterAddress = {10, 0, 2, 1};
    network.dns = [this](const Datagram& query) -> std::optional<Datagram> {
      asked.push_back(network.udp->config->RemoteAddress);
      return host::Answer(query, {10, 0, 2, 80});
    };
    network.web = [this](const std::string& request) -> std::vector<std::string> {
      const std::string path = request.substr(4, request.find(' ', 4) - 4);
      const auto file = files.find(path);
      if (file == files.end()) return {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"};
      return host::Segments(host::Reply(file->second));
    };
    files[kFactoryIndex] = IndexOf("0220", "/pub/KOVA/mb/NIMBO0220.zip");
    SwitchNetwork(true);
  }

  void SwitchNetwork(bool on) {
    host::Bytes setup(441);
    setup[424] = 1;
    setup[430] = on ? 6 : 5;
    host::StoreVariable(u"Setup", kSetupVariableGuid, setup);
    host::StoreVariable(u"NetworkStackVar", kNetworkStackGuid, host::Bytes{uint8_t(on), 0, 0, 0, 0, 0, 0, 0});
  }

  // The utility, then its internet road chosen in the update-method dialog by two presses.
  void OpenUtility() {
    host::StoreValue(kEnterUpdateName, kEnterUpdateGuid, uint8_t{1});
    EnterSetup();
    ASSERT_TRUE(Shows(u"Please select the BIOS update method.")) << testing::PrintToString(Texts());
  }

  void ChooseInternet() {
    Press(SCAN_RIGHT);
    Press(kEnter);
    Press(kEnter);
  }

  void OpenDialog() {
    OpenUtility();
    ChooseInternet();
    ASSERT_TRUE(Shows(kChooseType)) << testing::PrintToString(Texts());
  }

  static bool AnyShows(std::u16string_view part) {
    for (const std::u16string& text : Texts()) {
      if (text.find(part) != text.npos) return true;
    }
    return false;
  }

  // For a key whose handler goes out on the network: it waits on the network's clock, which the screen does not see.
  void PressAndWait(host::Key key) {
    keyboard.Press(key);
    RunFor(std::chrono::seconds(60));
  }

  void StartAgain() {
    RunInLoop([] {
      ITEM_RECORD record;
      StartInternetUpdate(record, nullptr);
    });
  }

  std::vector<std::string> Requested() const {
    std::vector<std::string> paths;
    for (const std::string& request : network.requests) paths.push_back(request.substr(4, request.find(' ', 4) - 4));
    return paths;
  }

  // Until the fixture ends, the download's progress box is watched.
  void RecordTheProgressBox() {
    PostManagerProtocol& manager = *LocateProtocol<PostManagerProtocol>();
    showProgress = manager.DisplayProgressBox;
    manager.DisplayProgressBox = &RecordProgress;
    progress.clear();
  }

  // DHCP chosen and the connection made: the dialog offers the latest image.
  void ReachTheOffer() {
    OpenDialog();
    Press(kEnter);
    PressAndWait(kEnter);
    ASSERT_TRUE(Shows(u"Latest BIOS file:")) << testing::PrintToString(Texts());
  }

  void TakeTheOffer() {
    ASSERT_NO_FATAL_FAILURE(ReachTheOffer());
    RecordTheProgressBox();
  }

  ~InternetUpdate() override {
    if (showProgress) LocateProtocol<PostManagerProtocol>()->DisplayProgressBox = std::exchange(showProgress, nullptr);
  }

  host::Network network;
  std::map<std::string, std::string> files;
  std::vector<EFI_IPv4_ADDRESS> asked;
};

TEST_F(InternetUpdate, AnOffNetworkIsSwitchedOnOnlyOnYesAndThenTheBoardResets) {
  SwitchNetwork(false);
  OpenUtility();
  ChooseInternet();
  ASSERT_TRUE(Shows(u"VX Flash 3 Update"));
  ASSERT_TRUE(
      Shows(u"Updating the BIOS via the Internet enables the network-related items, then reboots the system "
            u"automatically. Continue?"));
  host::VariableWrites().clear();
  Press(SCAN_RIGHT);  // No
  Press(kEnter);
  EXPECT_TRUE(host::VariableWrites().empty());
  EXPECT_FALSE(reset);
  EXPECT_FALSE(Shows(kChooseType));

  StartAgain();  // the page's internet button
  ASSERT_TRUE(AnyShows(u"Continue?"));
  Press(kEnter);  // Yes
  EXPECT_EQ(reset, EfiResetCold);
  EXPECT_EQ(host::StoredVariable(u"NetworkStackVar", kNetworkStackGuid)->at(0), 1);
  EXPECT_EQ(host::StoredVariable(u"Setup", kSetupVariableGuid)->at(430), 6);
  EXPECT_EQ(host::StoredValue<uint8_t>(kEnterUpdateName, kEnterUpdateGuid), 1);
}

TEST_F(InternetUpdate, UnreadableOrUnwritableSettingsAreLeftAlone) {
  host::StoreVariable(u"NetworkStackVar", kNetworkStackGuid, {});
  OpenUtility();
  host::VariableWrites().clear();
  ChooseInternet();
  EXPECT_FALSE(AnyShows(u"Continue?"));  // nothing to ask about
  EXPECT_FALSE(Shows(kChooseType));
  EXPECT_TRUE(host::VariableWrites().empty());

  SwitchNetwork(false);
  host::FailWritesOf(u"Setup");
  StartAgain();
  ASSERT_TRUE(AnyShows(u"Continue?"));
  host::VariableWrites().clear();
  Press(kEnter);  // Yes
  EXPECT_FALSE(reset);
  EXPECT_EQ(host::VariableWrites(), std::vector<std::u16string>{u"NetworkStackVar"});
}

TEST_F(InternetUpdate, TheQuestionComesWhenTheStackIsOffOrTheRomSettingBlocksIt) {
  struct Case {
    uint8_t stack, csm, rom;
    bool asks;
  };
  const Case kCases[] = {
      {1, 1, 6, false}, {1, 0, 5, false}, {1, 1, 5, true}, {0, 0, 6, true}, {0, 1, 6, true},
  };
  OpenUtility();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int(c.stack) << " " << int(c.csm) << " " << int(c.rom));
    host::Bytes setup(441);
    setup[424] = c.csm;
    setup[430] = c.rom;
    host::StoreVariable(u"Setup", kSetupVariableGuid, setup);
    host::StoreVariable(u"NetworkStackVar", kNetworkStackGuid, host::Bytes{c.stack, 0, 0, 0, 0, 0, 0, 0});
    host::VariableWrites().clear();
    StartAgain();
    EXPECT_EQ(AnyShows(u"Continue?"), c.asks);
    EXPECT_EQ(Shows(kChooseType), !c.asks);
    if (c.asks) {
      Press(SCAN_RIGHT);  // No
      Press(kEnter);
    } else {
      Press(SCAN_ESC);
    }
    EXPECT_FALSE(Shows(kChooseType));
    EXPECT_FALSE(AnyShows(u"Continue?"));
    EXPECT_TRUE(host::VariableWrites().empty());
    EXPECT_FALSE(reset);
  }
}

TEST_F(InternetUpdate, DhcpOffersTheNewerImageFromTheFactoryFolder) {
  OpenDialog();
  EXPECT_TRUE(Shows(u"Network Connection"));
  EXPECT_FALSE(Shows(u"Please enter your PPPoE account and password"));  // one panel at a time
  Press(kEnter);                                                         // DHCP: chosen
  EXPECT_TRUE(network.requests.empty());
  PressAndWait(kEnter);  // and taken
  ASSERT_TRUE(Shows(u"Latest BIOS file:")) << testing::PrintToString(Texts());
  EXPECT_TRUE(Shows(u"NIMBO0220.zip"));
  EXPECT_FALSE(Shows(u"Downloading, please wait…"));
  EXPECT_EQ(Requested(), std::vector<std::string>{kFactoryIndex});
  EXPECT_THAT(network.requests[0], HasSubstr("Host: upload.kova.test\r\n"));
  EXPECT_EQ(asked, (std::vector<EFI_IPv4_ADDRESS>{{10, 0, 2, 2}}));

  // Cancel, and the connection stays up: the button says so, and the next start asks the index at once.
  Press(SCAN_RIGHT);
  Press(kEnter);
  ASSERT_FALSE(Shows(u"Latest BIOS file:"));
  EXPECT_TRUE(Shows(u"Internet (Online)"));
  const int leases = network.dhcpStarts;
  StartAgain();
  EXPECT_TRUE(Shows(u"Latest BIOS file:"));
  EXPECT_EQ(network.dhcpStarts, leases);
  EXPECT_EQ(Requested().size(), 2u);
}

TEST_F(InternetUpdate, TheIndexDecidesBetweenUpToDateAndFileNotFound) {
  host::StoreValue(u"FTMActiveFlag", kFactoryFlagGuid, uint8_t{0});
  files[kIndex] = IndexOf("0219", "/pub/KOVA/mb/NIMBO0219.zip");
  OpenDialog();
  Press(kEnter);
  PressAndWait(kEnter);
  EXPECT_TRUE(Shows(u":)"));
  EXPECT_TRUE(Shows(u"BIOS version is already up to date!")) << testing::PrintToString(Texts());
  EXPECT_THAT(network.requests[0], HasSubstr("Host: update.kova.test\r\n"));
  Press(kEnter);  // OK
  EXPECT_FALSE(Shows(u"BIOS version is already up to date!"));
  EXPECT_TRUE(Shows(u"Internet (Online)"));

  // A path that cannot go into a request line is no file.
  files[kIndex] = IndexOf("0220", "/pub/KOVA/mb/NIM BO.zip");
  StartAgain();
  EXPECT_TRUE(Shows(u"File not found!")) << testing::PrintToString(Texts());
  EXPECT_FALSE(gConnection->connected);
  Press(kEnter);
  EXPECT_TRUE(Shows(u"Internet (Offline)"));

  files.erase(kIndex);
  StartAgain();
  Press(kEnter);
  PressAndWait(kEnter);
  EXPECT_TRUE(Shows(u"File not found!"));
  EXPECT_TRUE(Shows(u"Server connection failed.\r\nPlease check your connection and try again."));
}

// The offered path goes into the request line whole, or the offer is no file.
TEST_F(InternetUpdate, AnImagePathThatCannotBeRequestedAsItStandsIsNoFile) {
  const std::string folder = "/pub/KOVA/mb/";
  const std::string longest = folder + std::string(99 - folder.size() - 4, 'N') + ".zip";
  struct Case {
    std::string path;
    std::string requested;  // empty: refused
  };
  const Case kCases[] = {
      {longest, longest},
      {longest.substr(0, 12) + "N" + longest.substr(12), ""},  // one too long for the path's 99 characters
      {"\\pub\\KOVA\\NIMBO0220.zip", "/pub/KOVA/NIMBO0220.zip"},
      {folder + "NIMBO\x7F.zip", ""},
      {folder + "NIMB\xC3\xA9.zip", ""},
      {folder + "NIM\tBO.zip", ""},
  };
  OpenDialog();
  Press(SCAN_ESC);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    files[kFactoryIndex] = IndexOf("0220", c.path);
    if (!c.requested.empty()) files[c.requested] = "not an archive";
    StartAgain();
    if (!gConnection->connected) {
      Press(kEnter);
      PressAndWait(kEnter);
    }
    if (c.requested.empty()) {
      EXPECT_TRUE(Shows(u"File not found!")) << testing::PrintToString(Texts());
      EXPECT_FALSE(Shows(u"Latest BIOS file:"));
      EXPECT_FALSE(gConnection->connected);
      Press(kEnter);  // OK
      continue;
    }
    ASSERT_TRUE(Shows(u"Latest BIOS file:")) << testing::PrintToString(Texts());
    network.requests.clear();
    PressAndWait(kEnter);  // download
    EXPECT_EQ(Requested(), std::vector{c.requested});
    Press(kEnter);  // the message about the broken archive
  }
}

TEST_F(InternetUpdate, NoLeaseSaysConnectionFailed) {
  network.leaseAfter.reset();
  OpenDialog();
  Press(kEnter);
  PressAndWait(kEnter);
  EXPECT_TRUE(Shows(u"Connection Failed."));
  EXPECT_TRUE(Shows(u"Please check your network connection and try again."));
  EXPECT_TRUE(network.requests.empty());
  Press(kEnter);
  EXPECT_FALSE(Shows(u"Connection Failed."));
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
}

TEST_F(InternetUpdate, TheOtherTypesOpenTheirPanelsAndBackReturns) {
  OpenDialog();
  Press(SCAN_RIGHT);
  Press(kEnter);  // PPPoE chosen
  EXPECT_TRUE(Shows(kChooseType));
  Press(SCAN_RIGHT);
  Press(SCAN_RIGHT);
  Press(kEnter);  // Next
  ASSERT_TRUE(Shows(u"Please enter your PPPoE account and password")) << testing::PrintToString(Texts());
  EXPECT_FALSE(Shows(kChooseType));
  EXPECT_EQ(Focused(), u"");  // the account field
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Press(kEnter);  // Back
  ASSERT_TRUE(Shows(kChooseType)) << testing::PrintToString(Texts());

  Press(SCAN_RIGHT);
  Press(SCAN_RIGHT);
  Press(kEnter);
  Press(kEnter);  // Fixed IP, twice
  ASSERT_TRUE(Shows(u"Please enter the following addresses:")) << testing::PrintToString(Texts());
  EXPECT_TRUE(Shows(u"Primary DNS Server: "));
}

TEST_F(InternetUpdate, FixedAddressesReachTheOfferThroughTheUsersResolver) {
  OpenDialog();
  Press(SCAN_RIGHT);
  Press(SCAN_RIGHT);
  Press(kEnter);
  Press(kEnter);
  for (const char16_t* octet : {u"192", u"168", u"7", u"20", u"255", u"255", u"255", u"0", u"192", u"168", u"7", u"1",
                                u"192", u"168", u"7", u"53"}) {
    Type(octet);
    Press(SCAN_DOWN);
  }
  Press(SCAN_RIGHT);  // past Back to OK
  // A platform without address configuration leaves the addresses as they were typed, with nothing sent.
  PressAndWait(kEnter);
  EXPECT_TRUE(Shows(u"Please enter the following addresses:")) << testing::PrintToString(Texts());
  EXPECT_FALSE(Shows(u"Connection Failed."));
  EXPECT_TRUE(asked.empty());

  EFI_HANDLE card = network.Handle();
  int marker = 0;
  ASSERT_EQ(gBS->InstallProtocolInterface(&card, &kIp4Config2, EFI_NATIVE_INTERFACE, &marker), EFI_SUCCESS);
  PressAndWait(kEnter);
  ASSERT_TRUE(Shows(u"Latest BIOS file:")) << testing::PrintToString(Texts());
  EXPECT_EQ(asked, (std::vector<EFI_IPv4_ADDRESS>{{192, 168, 7, 53}}));
  EXPECT_EQ(network.tcp->config->AccessPoint.StationAddress, (EFI_IPv4_ADDRESS{192, 168, 7, 20}));
  EXPECT_EQ(network.dhcpStarts, 0);
}

TEST_F(InternetUpdate, AFailedDownloadOrARefusedImageEndsInAMessage) {
  ASSERT_NO_FATAL_FAILURE(ReachTheOffer());
  PressAndWait(kEnter);  // OK: the image is not there
  EXPECT_TRUE(Shows(u"File not found!")) << testing::PrintToString(Texts());
  EXPECT_EQ(Requested().back(), "/pub/KOVA/mb/NIMBO0220.zip");
  EXPECT_FALSE(gConnection->connected);
  Press(kEnter);

  // Big enough for the bar to move several times.
  files["/pub/KOVA/mb/NIMBO0220.zip"] = host::Zip("NIMBO-T610M-W.CAP", Noise(3'000'000));
  StartAgain();
  Press(kEnter);
  PressAndWait(kEnter);
  RecordTheProgressBox();
  PressAndWait(kEnter);
  ASSERT_GE(progress.size(), 4u);
  EXPECT_EQ(progress.front(), (std::pair{ProgressBoxAction::Open, UINTN{0}}));
  EXPECT_EQ(progress.back().first, ProgressBoxAction::Close);
  for (size_t i = 1; i + 1 < progress.size(); ++i) {
    EXPECT_EQ(progress[i].first, ProgressBoxAction::Update);
    EXPECT_GT(progress[i].second, progress[i - 1].second);  // painted only when it moved
    EXPECT_LE(progress[i].second, 100u);
  }
  EXPECT_THAT(Texts(), testing::Contains(testing::AnyOf(u"Selected file is not a UEFI BIOS!",
                                                        u"Selected file is not a proper BIOS!")))
      << testing::PrintToString(Texts());
  Press(kEnter);
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  EXPECT_FALSE(reset);
}

// As busybox httpd does: every reply says "Connection: close", and a compressed copy of a file goes out instead of it
// to a client that takes gzip.
TEST_F(InternetUpdate, AServerThatClosesAfterEachReplyAndGzipsTheIndexGivesTheImage) {
  network.web = [this](const std::string& request) -> std::vector<std::string> {
    const std::string path = request.substr(4, request.find(' ', 4) - 4);
    std::string body = files.at(path);
    std::string coding;
    if (path.ends_with(".idx")) {
      body = host::Compress(body, host::Wrapper::Gzip);
      coding = "Content-Encoding: gzip\r\n";
    }
    return {"HTTP/1.1 200 OK\r\nConnection: close\r\n" + coding + "Content-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body};
  };
  network.afterReply = host::Network::AfterReply::Close;
  files["/pub/KOVA/mb/NIMBO0220.zip"] = host::Zip("NIMBO-T610M-W.CAP", Noise(100'000));
  TakeTheOffer();
  RunFor(10s);  // the user reads the offer
  PressAndWait(kEnter);
  EXPECT_THAT(Texts(), testing::Contains(u"Selected file is not a UEFI BIOS!")) << testing::PrintToString(Texts());
  EXPECT_EQ(network.tcpConnections, 2);
  EXPECT_EQ(network.tcps().front()->closed, host::FakeTcp::Closed::Gracefully);
  EXPECT_THAT(host::DebugText(), HasSubstr("HTTP: a new connection, as the server said Connection: close"));
}

TEST_F(InternetUpdate, EscEndsTheDownloadAtOnceAndAStallEndsItInTheConnectionMessage) {
  files["/pub/KOVA/mb/NIMBO0220.zip"] = host::Zip("NIMBO-T610M-W.CAP", Noise(300'000));
  TakeTheOffer();
  network.trickle = 1ms;  // five minutes for the archive
  host::Duration pressed{};
  host::After(20s, [&] {
    pressed = host::Now();
    keyboard.Press(SCAN_ESC);
  });
  PressAndWait(kEnter);
  EXPECT_LT(progressClosed - pressed, 1s);
  EXPECT_EQ(network.tcps().back()->closed, host::FakeTcp::Closed::Aborted);
  // The offer stands, and the connection with the server: OK tries again.
  EXPECT_TRUE(Shows(u"Latest BIOS file:")) << testing::PrintToString(Texts());
  EXPECT_FALSE(Shows(u"Downloading, please wait…"));
  EXPECT_TRUE(gConnection->connected);

  network.trickle = 20s;  // never silent for 30 s, but far too slow
  const host::Duration start = host::Now();
  keyboard.Press(kEnter);
  RunFor(100s);
  EXPECT_GE(progressClosed - start, 60s);
  EXPECT_LT(progressClosed - start, 62s);
  EXPECT_TRUE(Shows(u"Connection Failed.")) << testing::PrintToString(Texts());
  EXPECT_TRUE(Shows(u"Please check your network connection and try again."));
  EXPECT_FALSE(gConnection->connected);
  EXPECT_EQ(network.tcpConnections, 2);
  EXPECT_EQ(network.tcps().back()->closed, host::FakeTcp::Closed::Gracefully);
  EXPECT_FALSE(reset);
  EXPECT_THAT(host::DebugText(), testing::Not(HasSubstr("Firmware update:")));
}

TEST_F(InternetUpdate, TheServerConnectionEndsOnceTheImageIsInAndTheNextCheckOpensItsOwn) {
  files["/pub/KOVA/mb/NIMBO0220.zip"] = host::Zip("NIMBO-T610M-W.CAP", Noise(100'000));
  ASSERT_NO_FATAL_FAILURE(ReachTheOffer());
  EXPECT_EQ(network.closes, 0);  // the connection waits for the download
  PressAndWait(kEnter);
  EXPECT_EQ(network.closes, 1);
  EXPECT_EQ(network.tcpChildren, 0);
  EXPECT_TRUE(gConnection->connected);  // the link stays, for another look at the index
  Press(kEnter);

  StartAgain();
  EXPECT_TRUE(Shows(u"Latest BIOS file:")) << testing::PrintToString(Texts());
  EXPECT_EQ(Requested(), (std::vector<std::string>{kFactoryIndex, "/pub/KOVA/mb/NIMBO0220.zip", kFactoryIndex}));
  EXPECT_EQ(network.tcpChildren, 1);
}

TEST_F(InternetUpdate, AConnectionLeftUpEndsWhenTheUserLeavesTheUtility) {
  ASSERT_NO_FATAL_FAILURE(ReachTheOffer());
  Press(SCAN_ESC);  // the dialog closes, and the connection stays for another look
  EXPECT_TRUE(gConnection->connected);
  EXPECT_EQ(network.closes, 0);
  Press(SCAN_ESC);
  ASSERT_TRUE(Shows(u"Do you want to leave VX Flash 3?")) << testing::PrintToString(Texts());
  PressAndWait(kEnter);
  EXPECT_FALSE(Shows(u"KOVA VX Flash 3 Utility v03.00")) << testing::PrintToString(Texts());
  EXPECT_FALSE(gConnection->connected);
  EXPECT_EQ(network.closes, 1);
  EXPECT_EQ(network.tcpChildren, 0);
}

}  // namespace
