// The internet update's screen side: the network stack switched on, the network dialog, the index check, and the
// download that goes on to the same check and flash as an image from a drive.
#include "update/internet_update.h"

#include "board/info/setup_bytes.h"
#include "engine/post/handshake.h"
#include "forms/variables/variable_index.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "gui/controls/editors/edit_box.h"
#include "gui/timing/timer_service.h"
#include "lib/firmware_identity.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/build_settings.h"
#include "platform/events.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "platform/scope_exit.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_sync.h"
#include "screens/core/show_page.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "string_ids.h"
#include "update/flash_from_drive.h"
#include "update/image/image_flash.h"
#include "update/image/update_reset.h"
#include "update/net/http_client.h"
#include "update/net/update_connection.h"
#include "update/update_utility.h"

namespace {

// Switching the network stack on

constexpr CHAR16 kNetworkStackName[] = u"NetworkStackVar";
constexpr EFI_GUID kNetworkStackGuid = "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid;
constexpr CHAR16 kSetupName[] = u"Setup";
constexpr size_t kNetworkStackSize = 8;
// The network option ROM's value that lets the stack run.
constexpr uint8_t kNetworkRomForUpdate = 6;

constexpr CHAR16 kFactoryFlagName[] = u"FTMActiveFlag";
constexpr EFI_GUID kFactoryFlagGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;

template <size_t N>
struct StoredVariable {
  uint8_t bytes[N] = {};
  uint32_t attributes = 0;
  EFI_STATUS status = EFI_NOT_FOUND;
};

template <size_t N>
StoredVariable<N> ReadStored(const CHAR16* name, const EFI_GUID& guid) {
  StoredVariable<N> variable;
  UINTN size = N;
  variable.status = gRT->GetVariable(const_cast<CHAR16*>(name), const_cast<EFI_GUID*>(&guid), &variable.attributes,
                                     &size, variable.bytes);
  if (!EFI_ERROR(variable.status) && size != N) variable.status = EFI_BAD_BUFFER_SIZE;
  return variable;
}

// Boards in the factory ask the upload server, and a folder of their own.
bool InFactoryMode() {
  uint8_t flag = 0;
  UINTN size = sizeof(flag);
  const EFI_STATUS status = gRT->GetVariable(const_cast<CHAR16*>(kFactoryFlagName),
                                             const_cast<EFI_GUID*>(&kFactoryFlagGuid), nullptr, &size, &flag);
  return EFI_ERROR(status) || flag == 1;
}

const char* UpdateHost() { return InFactoryMode() ? kUpdateUploadHost : kUpdateDownloadHost; }

// The dialog

enum NetworkKey : ItemKey {
  kRoot = item_keys::kInternetUpdate.first,
  kDimmer = 0xAB833,
  kBand = 0xAB834,
  kTypePanel = 0xAB835,
  kTypeTitle = 0xAB836,
  kTypeLine = 0xAB837,
  kTypeRule = 0xAB838,
  kTypeRow = 0xAB839,
  kDhcpButton = 0xAB83A,
  kPppoeButton = 0xAB83B,
  kFixedButton = 0xAB83C,
  kTypeNext = 0xAB83D,
  kTypeCancel = 0xAB83E,
  kPppoePanel = 0xAB83F,
  kPppoeTitle = 0xAB840,
  kPppoeLine = 0xAB841,
  kPppoeRule = 0xAB842,
  kAccountLabel = 0xAB843,
  kAccountField = 0xAB844,
  kPasswordLabel = 0xAB845,
  kPasswordField = 0xAB846,
  kPppoeBack = 0xAB847,
  kPppoeOk = 0xAB848,
  kFixedPanel = 0xAB849,
  kFixedTitle = 0xAB84A,
  kFixedLine = 0xAB84B,
  kFixedRule = 0xAB84C,
  kAddressRows = 0xAB84D,  // each row: its label, then four fields with a dot between each two
  kFixedBack = 0xAB86F,
  kFixedOk = 0xAB870,
  kNotePanel = 0xAB871,
  kNoteImage = 0xAB872,
  kNoteTitle = 0xAB873,
  kNoteLine = 0xAB874,
  kNoteFile = 0xAB875,
  kNoteQuestion = 0xAB876,
  kNoteDownloading = 0xAB877,
  kNoteOk = 0xAB878,
  kNoteCancel = 0xAB879,
  kMessagePanel = 0xAB87A,
  kMessageHead = 0xAB87B,
  kMessageText = 0xAB87C,
  kMessageOk = 0xAB87D,
};

constexpr size_t kOctetCount = std::extent_v<decltype(UpdateConnection::octets)>;
constexpr size_t kRowLength = 8;
constexpr ItemKey RowLabelKey(size_t row) { return kAddressRows + row * kRowLength; }
constexpr ItemKey OctetKey(size_t octet) {
  return RowLabelKey(octet / kAddressOctets) + 1 + 2 * (octet % kAddressOctets);
}
constexpr ItemKey DotKey(size_t row, size_t dot) { return RowLabelKey(row) + 2 + 2 * dot; }
static_assert(OctetKey(0) == 0xAB84E && OctetKey(4) == 0xAB856 && OctetKey(15) == 0xAB86C);

constexpr ItemKey kPanels[] = {kTypePanel, kPppoePanel, kFixedPanel, kNotePanel, kMessagePanel};

// The board, as the update server names its folder of versions.
constexpr char kFirmwareModelPath[] = "NIMBO-T610M-W";

constexpr CHAR16 kProgressTitle[] = u"KOVA Network";
constexpr CHAR16 kProgressMessage[] = u"Downloading file from the internet...";
constexpr size_t kDownloadPathLength = 99;
// A path goes into the request line as it stands: printable ASCII, without blanks.
constexpr uint32_t kFirstPathCharacter = 0x21;
constexpr uint32_t kLastPathCharacter = 0x7E;
// How often the download's progress bar is looked at; it repaints only when the percent changes.
constexpr uint64_t kProgressPeriod = 100 * kTimerMillisecond;

struct NetworkDialog {
  WeakRef<ITEM_NODE> root;
  ItemKey shownPanel = kTypePanel;
  ConnectionType pending = ConnectionType::None;
  // The image path on the server, and the name of the offered file, from the index.
  char downloadPath[kDownloadPathLength + 1] = {};
  PoolPtr<CHAR16> fileName;
};
constinit Global<NetworkDialog> gDialog;

void ShowNetworkFailure(NetworkFailure failure);
bool IsNetworkDialogShown();

// While the dialog is up with a connection behind it, a link that the concentrator ended is told at once, and not
// first when the user goes on.
class LinkWatch final : public CTimerClient {
 public:
  static constexpr int32_t kTicks = 5;  // of 100 ms

  void Start() {
    if (id_ == kNoTimer) id_ = CTimerService::GetInstance().AddCallbackTimer(*this, kTicks);
  }
  void OnTick() override {
    if (!gConnection->connected || !LinkLost() || !IsNetworkDialogShown()) return;
    StatusCodeDebugPrint(u"Internet update: the connection has gone\n");
    ShowNetworkFailure(NetworkFailure::ConnectionLost);
  }

 private:
  TimerId id_ = kNoTimer;
};
constinit Global<LinkWatch> gLinkWatch;

ITEM_NODE* Part(ItemKey key) { return FindItemNode(gDialog->root.get(), key); }

// The fields

ItemData AccountText(const ITEM_RECORD&) { return TextData(gConnection->account); }
ItemData NoText(const ITEM_RECORD&) { return TextData(u""); }
ControlValue LoginLimits(const ITEM_RECORD&) { return TextLimits{0, kLoginLength}; }

// The record's data is the octet's place among the sixteen.
ItemData OctetText(const ITEM_RECORD& record) { return ValueData<uint16_t>(gConnection->octets[record.data]); }
ControlValue OctetRange(const ITEM_RECORD&) { return NumberRange{0, kOctetMax, 1}; }
void StoreOctet(ITEM_RECORD& record, void* data) {
  gConnection->octets[record.data] =
      static_cast<uint16_t>(std::min<uint64_t>(*static_cast<uint64_t*>(data), kOctetMax));
}

const CHAR16* TypedInto(ItemKey key) {
  const ITEM_NODE* field = Part(key);
  const auto* box = field ? static_cast<const CEditBox*>(field->Control()) : nullptr;
  return box ? box->GetTypedText() : nullptr;
}

// What the fields hold now, also what the user typed but did not enter.
void CommitLogin() {
  for (const auto& [key, buffer] :
       {std::pair{kAccountField, gConnection->account}, {kPasswordField, gConnection->password}}) {
    const CHAR16* typed = TypedInto(key);
    if (!typed) continue;
    size_t at = 0;
    for (; at < kLoginLength && typed[at]; ++at) buffer[at] = typed[at];
    std::fill(buffer + at, buffer + kLoginFieldLength + 1, 0);
  }
}

void CommitOctets() {
  for (size_t octet = 0; octet < kOctetCount; ++octet) {
    const CHAR16* typed = TypedInto(OctetKey(octet));
    if (!typed || !*typed) continue;
    uint32_t value = 0;
    for (; *typed >= u'0' && *typed <= u'9' && value <= kOctetMax; ++typed) value = value * 10 + (*typed - u'0');
    gConnection->octets[octet] = static_cast<uint16_t>(std::min<uint32_t>(value, kOctetMax));
  }
}

// Showing panels

void HideDialogPanel(ItemKey panel) {
  const ITEM_NODE* node = Part(panel);
  if (node && node->element) node->element->SetVisible(false);
}

[[nodiscard]] EFI_STATUS ShowDialogPanel(ItemKey panel, ItemKey focus) {
  ITEM_NODE* node = Part(panel);
  if (!node || !node->element) return EFI_NOT_FOUND;
  if (gDialog->shownPanel != panel) HideDialogPanel(gDialog->shownPanel);
  node->element->SetVisible(true);
  node->element->BringToFront();
  gDialog->shownPanel = panel;
  const ITEM_NODE* focused = Part(focus);
  ShowPage(gDialog->root.get(), focused ? focused->record.get() : nullptr);
  return EFI_SUCCESS;
}

Ref<ITEM_NODE> BuildNetworkDialog();

bool IsNetworkDialogShown() { return gDialog->root && ShownDialog() == gDialog->root.get(); }

// The dialog over the current page with the connection types, then the panel asked for.
void ShowNetworkDialog(ItemKey panel, ItemKey focus) {
  gLinkWatch->Start();
  if (!gDialog->root || ShownDialog() != gDialog->root.get()) {
    Ref<ITEM_NODE> dialog = BuildNetworkDialog();
    if (!dialog) return;
    gDialog->root = dialog.get();
    ShowDialog(dialog, kDhcpButton);
  }
  gDialog->pending = ConnectionType::None;
  for (const ItemKey each : kPanels) {
    if (each != panel) HideDialogPanel(each);
  }
  gDialog->shownPanel = kTypePanel;
  IgnoreStatus(ShowDialogPanel(panel, focus), "the screen shows what it can");
}

// The page's internet button tells whether the connection is up. It is rebuilt for that, which the dialog's focus
// would not survive, so it changes only once the dialog is gone.
void CloseNetworkDialog() {
  gDialog->shownPanel = kTypePanel;
  gDialog->pending = ConnectionType::None;
  if (gDialog->root && ShownDialog() == gDialog->root.get()) DismissDialog();
  SetVxFlashStatusText(kVxFlashInternetButton, gConnection->connected ? STR_VXFLASH_ONLINE : STR_VXFLASH_OFFLINE);
  ShowVxFlashPage();
}

void PaintOnePass() {
  const ScopedValue singlePass(gModalSinglePass, true);
  CApplication::GetInstance().RunModal();
}

// Messages

void ShowNetworkFailure(NetworkFailure failure) {
  using enum NetworkFailure;
  EFI_STRING_ID head = STR_NET_CONNECTION_FAILED, text = STR_NET_CHECK_CONNECTION;
  if (failure == IndexMissing || failure == DownloadFailed) head = STR_NET_FILE_NOT_FOUND, text = STR_NET_SERVER_FAILED;
  if (failure == UpToDate) head = STR_NET_SMILE, text = STR_NET_UP_TO_DATE;
  if (failure != NoConnection && failure != UpToDate) StopUpdateConnection();
  ShowNetworkDialog(kMessagePanel, kMessageOk);
  SetItemString(Part(kMessageHead), head);
  SetItemString(Part(kMessageText), text);
  SyncItemWidgets(Part(kMessagePanel));
}

// The index and the offer

PoolPtr<char[]> IndexPath() {
  const char* folder = InFactoryMode() ? "/AM4/private/" : "/Z2/";
  CHAR16 path[kRequestLimit];
  FormatUnicode(path, u"/pub/KOVA/mb/idx%a%a.idx", folder, kFirmwareModelPath);
  const size_t length = StrLength(path);
  PoolPtr<char[]> ascii{static_cast<char*>(PoolAllocateZero(length + 1))};
  if (ascii) std::transform(path, path + length, ascii.get(), [](CHAR16 c) { return static_cast<char>(c); });
  return ascii;
}

// The path goes into the request line, so it must fit and hold only visible ASCII. Backslashes become slashes.
bool TakeDownloadPath(const UpdateIndexRecord& offer) {
  char* out = gDialog->downloadPath;
  size_t at = 0;
  bool fits = offer.romPath && offer.romName;
  for (const CHAR16* part : {offer.romPath, static_cast<CHAR16*>(nullptr), offer.romName}) {
    for (const CHAR16* c = part ? part : u"/"; fits && *c; ++c) {
      const CHAR16 character = *c == u'\\' ? u'/' : *c;
      fits = at < kDownloadPathLength && character >= kFirstPathCharacter && character <= kLastPathCharacter;
      if (fits) out[at++] = static_cast<char>(character);
    }
  }
  out[fits ? at : 0] = 0;
  return fits && at > 0;
}

// A transfer that stalled, or whose link has gone, is the line's fault, not the file's.
NetworkFailure TransferFailure(EFI_STATUS status, NetworkFailure otherwise) {
  return status == EFI_TIMEOUT || LinkLost() ? NetworkFailure::ConnectionLost : otherwise;
}

void ShowOffer() {
  ShowNetworkDialog(kNotePanel, kNoteOk);
  SetItemLabel(Part(kNoteFile), DuplicateString(gDialog->fileName.get()));
  SyncItemWidgets(Part(kNotePanel));
  HideDialogPanel(kNoteDownloading);
}

void CheckLatestFirmware() {
  KovaHttpProtocol& http = *gNetworkProtocols.http;
  const PoolPtr<char[]> path = IndexPath();
  EFI_STATUS status = path ? ReopenServerConnection() : EFI_OUT_OF_RESOURCES;
  if (!EFI_ERROR(status)) status = http.GET_Idx(&http, http.context, UpdateHost(), path.get());
  StatusCodeDebugPrint(u"Internet update: index %r\n", status);
  if (EFI_ERROR(status)) return ShowNetworkFailure(TransferFailure(status, NetworkFailure::IndexMissing));
  const UpdateIndexRecord& offer = http.context->index.result;
  if (offer.version <= RunningVersionNumber()) return ShowNetworkFailure(NetworkFailure::UpToDate);
  if (!TakeDownloadPath(offer)) return ShowNetworkFailure(NetworkFailure::IndexMissing);
  gDialog->fileName = DuplicateString(offer.romName);
  ShowOffer();
}

void ConnectAndCheck(ConnectResult (*connect)(const char* host)) {
  LogIfFailed(InstallNetworkProtocols(), u"InstallNetworkProtocols");
  const ConnectResult result = connect(UpdateHost());
  if (!EFI_ERROR(result.status)) return CheckLatestFirmware();
  if (result.failure) ShowNetworkFailure(*result.failure);
}

// The connection types: a first press chooses, a second one (or Next) goes on.

void ActOn(ConnectionType type) {
  gDialog->pending = ConnectionType::None;
  gConnection->type = type;
  switch (type) {
    case ConnectionType::Dhcp: return ConnectAndCheck(ConnectToUpdateServer);
    case ConnectionType::Pppoe:
      IgnoreStatus(ShowDialogPanel(kPppoePanel, kAccountField), "the screen shows what it can");
      return;
    case ConnectionType::FixedIp:
      IgnoreStatus(ShowDialogPanel(kFixedPanel, OctetKey(0)), "the screen shows what it can");
      return;
    case ConnectionType::None: return;
  }
}

void Choose(ConnectionType type) {
  if (gDialog->pending != type) {
    gDialog->pending = type;
    return;
  }
  ActOn(type);
}

void ChooseDhcpConnection(ITEM_RECORD&, void*) { Choose(ConnectionType::Dhcp); }
void ChoosePppoeConnection(ITEM_RECORD&, void*) { Choose(ConnectionType::Pppoe); }
void ChooseFixedIpConnection(ITEM_RECORD&, void*) { Choose(ConnectionType::FixedIp); }
void OnConnectionTypeOk(ITEM_RECORD&, void*) { ActOn(gDialog->pending); }

void OnAddressDialogOk(ITEM_RECORD&, void*) {
  switch (gConnection->type) {
    case ConnectionType::Pppoe: CommitLogin(); return ConnectAndCheck(ConnectToUpdateServer);
    case ConnectionType::FixedIp: CommitOctets(); return ConnectAndCheck(ConnectWithFixedAddresses);
    default: return;
  }
}

void OnAddressDialogBack(ITEM_RECORD&, void*) {
  IgnoreStatus(ShowDialogPanel(kTypePanel, kDhcpButton), "the screen shows what it can");
}
void OnNetworkMessageOk(ITEM_RECORD&, void*) { CloseNetworkDialog(); }
void OnNetworkCancel(ITEM_RECORD&, void*) { CloseNetworkDialog(); }

// The download

struct ProgressBox {
  Event timer;
  void* box = nullptr;
  bool shown = false;
  bool painting = false;
  UINTN percent = 0;
};
constinit Global<ProgressBox> gProgress;

ProgressBoxFunction ProgressBoxOfPostManager() {
  const PostManagerProtocol* manager = LocateProtocol<PostManagerProtocol>();
  return manager ? manager->DisplayProgressBox : nullptr;
}

// A key while the box paints comes back from it; between paints the keys are read here. Esc stops the download.
void WatchForEscape(BoxHotKey pressed) {
  CApplication& application = CApplication::GetInstance();
  if (pressed.scanCode == 0 && pressed.unicodeChar == 0 && application.ReadKey()) {
    pressed.scanCode = application.GetKeyRecord().scanCode;
  }
  if (pressed.scanCode != SCAN_ESC) return;
  StatusCodeDebugPrint(u"Internet update: download stopped\n");
  RequestDownloadStop(true);
}

// Paints only when the percentage moved, as a paint under emulation takes longer than the timer's period.
void EFIAPI UpdateDownloadProgress(EFI_EVENT, void*) {
  ProgressBox& progress = *gProgress;
  KovaDownloadProtocol* download = gNetworkProtocols.download;
  const ProgressBoxFunction show = ProgressBoxOfPostManager();
  if (!progress.shown || progress.painting || !download || !show) return;
  UINTN total = 0, received = 0;
  IgnoreStatus(download->Download_GetProgress(download, &total, &received),
               "a failed read leaves the value that was set before it");
  const UINTN percent = total == 0 ? progress.percent : std::min<UINTN>(received * 100 / total, 100);
  BoxHotKey pressed{};
  if (percent != progress.percent) {
    progress.percent = percent;
    const ScopedValue painting(progress.painting, true);
    IgnoreStatus(
        show(ProgressBoxAction::Update, kProgressTitle, kProgressMessage, nullptr, percent, &progress.box, &pressed),
        "the screen shows what it can");
  }
  WatchForEscape(pressed);
}

[[nodiscard]] EFI_STATUS ShowDownloadProgressBox(bool show) {
  ProgressBox& progress = *gProgress;
  if (show == progress.shown) return EFI_INVALID_PARAMETER;
  const ProgressBoxFunction box = ProgressBoxOfPostManager();
  if (!box) return EFI_NOT_FOUND;
  if (!show) {
    // The timer goes first, so that no update can come between.
    progress.timer.CloseTimerEvent();
    progress.shown = false;
    return box(ProgressBoxAction::Close, kProgressTitle, kProgressMessage, nullptr, 0, &progress.box, nullptr);
  }
  IgnoreStatus(box(ProgressBoxAction::Open, kProgressTitle, kProgressMessage, nullptr, 0, &progress.box, nullptr),
               "the screen shows what it can");
  progress.percent = 0;
  progress.shown = true;
  return progress.timer.CreateTimerEvent(TimerPeriodic, kProgressPeriod, UpdateDownloadProgress);
}

[[nodiscard]] EFI_STATUS DownloadImage(uint8_t*& image, UINTN& size) {
  KovaDownloadProtocol& download = *gNetworkProtocols.download;
  RequestDownloadStop(false);
  IgnoreStatus(ShowDownloadProgressBox(true), "the screen shows what it can");
  const EFI_STATUS status = download.Download_File(&download, UpdateHost(), gDialog->downloadPath, 1, 1, &image, &size);
  IgnoreStatus(ShowDownloadProgressBox(false), "the screen shows what it can");
  RequestDownloadStop(false);
  // Its transfer is done; the next request opens a connection of its own.
  if (!EFI_ERROR(status)) CloseServerConnection();
  StatusCodeDebugPrint(u"Internet update: download %r, %d bytes\n", status, size);
  return status;
}

// The concentrator hears of the end of the session before the machine resets.
void EndConnectionBeforeReset() { StopUpdateConnection(); }

void FlashDownloadedImage(const uint8_t* image, UINTN size) {
  if (!CheckAndAsk(image, size, u"Download successfully!")) return;
  ShowVxFlashPage();
  PaintOnePass();
  FlashCheckedImage(image, size, EndConnectionBeforeReset);
  PaintOnePass();
}

void DownloadAndFlash(ITEM_RECORD&, void*) {
  if (ITEM_NODE* line = Part(kNoteDownloading); line && line->element) line->element->SetVisible(true);
  PaintOnePass();
  uint8_t* image = nullptr;
  UINTN size = 0;
  const EFI_STATUS status = DownloadImage(image, size);
  // Stopped by the user: the offer stands, for another try over a new connection.
  if (status == EFI_ABORTED && !LinkLost()) return ShowOffer();
  if (EFI_ERROR(status) || !image || size == 0) {
    return ShowNetworkFailure(TransferFailure(status, NetworkFailure::DownloadFailed));
  }
  CloseNetworkDialog();
  FlashDownloadedImage(image, size);
  ShowVxFlashPage();
}

// The table

constexpr ItemBehaviour kOctetField{.activate = StoreOctet, .text = OctetText, .value = OctetRange};

constexpr ITEM_TABLE_ENTRY Octet(size_t octet) {
  return {OctetKey(octet), kFixedPanel, ItemType::EditBox, 0, kOctetField, ValueKind::Int16};
}
constexpr ITEM_TABLE_ENTRY Dot(size_t row, size_t dot) {
  return {DotKey(row, dot), kFixedPanel, ItemType::Label, STR_NET_DOT};
}
constexpr ITEM_TABLE_ENTRY RowLabel(size_t row, EFI_STRING_ID text) {
  return {RowLabelKey(row), kFixedPanel, ItemType::Label, text};
}

#define ADDRESS_ROW(row, text)                                                                                 \
  RowLabel(row, text), Octet(4 * (row)), Dot(row, 0), Octet(4 * (row) + 1), Dot(row, 1), Octet(4 * (row) + 2), \
      Dot(row, 2), Octet(4 * (row) + 3)

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kRoot, 0, ItemType::Dialog, 0, {.cancel = OnNetworkCancel}},
    {kDimmer, kRoot, ItemType::Image},
    {kBand, kRoot, ItemType::Image},

    {kTypePanel, kRoot, ItemType::Page},
    {kTypeTitle, kTypePanel, ItemType::Label, STR_NET_TITLE},
    {kTypeLine, kTypePanel, ItemType::Label, STR_NET_CHOOSE_TYPE},
    {kTypeRule, kTypePanel, ItemType::Separator},
    {kTypeRow, kTypePanel, ItemType::Page},
    {kDhcpButton, kTypeRow, ItemType::Button, STR_NET_DHCP, {.activate = ChooseDhcpConnection}},
    {kPppoeButton, kTypeRow, ItemType::Button, STR_NET_PPPOE, {.activate = ChoosePppoeConnection}},
    {kFixedButton, kTypeRow, ItemType::Button, STR_NET_FIXED_IP, {.activate = ChooseFixedIpConnection}},
    {kTypeNext, kTypePanel, ItemType::Button, STR_VXFLASH_NEXT, {.activate = OnConnectionTypeOk}},
    {kTypeCancel, kTypePanel, ItemType::Button, STR_NET_CANCEL, {.activate = OnNetworkCancel}},

    {kPppoePanel, kRoot, ItemType::Page},
    {kPppoeTitle, kPppoePanel, ItemType::Label, STR_NET_PPPOE_TITLE},
    {kPppoeLine, kPppoePanel, ItemType::Label, STR_NET_PPPOE_PROMPT},
    {kPppoeRule, kPppoePanel, ItemType::Separator},
    {kAccountLabel, kPppoePanel, ItemType::Label, STR_NET_ACCOUNT},
    {kAccountField, kPppoePanel, ItemType::EditBox, 0, {.text = AccountText, .value = LoginLimits}, ValueKind::Text},
    {kPasswordLabel, kPppoePanel, ItemType::Label, STR_NET_PASSWORD},
    {kPasswordField, kPppoePanel, ItemType::EditBox, 0, {.text = NoText, .value = LoginLimits}, ValueKind::Password},
    {kPppoeBack, kPppoePanel, ItemType::Button, STR_NET_BACK, {.activate = OnAddressDialogBack}},
    {kPppoeOk, kPppoePanel, ItemType::Button, STR_NET_OK, {.activate = OnAddressDialogOk}},

    {kFixedPanel, kRoot, ItemType::Page},
    {kFixedTitle, kFixedPanel, ItemType::Label, STR_NET_FIXED_IP_TITLE},
    {kFixedLine, kFixedPanel, ItemType::Label, STR_NET_FIXED_PROMPT},
    {kFixedRule, kFixedPanel, ItemType::Separator},
    ADDRESS_ROW(0, STR_NET_IP_ADDRESS),
    ADDRESS_ROW(1, STR_NET_SUBNET_MASK),
    ADDRESS_ROW(2, STR_NET_GATEWAY),
    ADDRESS_ROW(3, STR_NET_DNS_SERVER),
    {kFixedBack, kFixedPanel, ItemType::Button, STR_NET_BACK, {.activate = OnAddressDialogBack}},
    {kFixedOk, kFixedPanel, ItemType::Button, STR_NET_OK, {.activate = OnAddressDialogOk}},

    {kNotePanel, kRoot, ItemType::Page},
    {kNoteImage, kNotePanel, ItemType::Image},
    {kNoteTitle, kNotePanel, ItemType::Label, STR_NET_NOTE},
    {kNoteLine, kNotePanel, ItemType::Label, STR_NET_LATEST_FILE},
    {kNoteFile, kNotePanel, ItemType::Label},
    {kNoteQuestion, kNotePanel, ItemType::Label, STR_NET_DOWNLOAD_QUESTION},
    {kNoteDownloading, kNotePanel, ItemType::Label, STR_NET_DOWNLOADING},
    {kNoteOk, kNotePanel, ItemType::Button, STR_NET_OK, {.activate = DownloadAndFlash}},
    {kNoteCancel, kNotePanel, ItemType::Button, STR_NET_CANCEL, {.activate = OnNetworkCancel}},

    {kMessagePanel, kRoot, ItemType::Page},
    {kMessageHead, kMessagePanel, ItemType::Label, STR_NET_CONNECTION_FAILED},
    {kMessageText, kMessagePanel, ItemType::Label, STR_NET_CHECK_CONNECTION},
    {kMessageOk, kMessagePanel, ItemType::Button, STR_NET_MESSAGE_OK, {.activate = OnNetworkMessageOk}},
};
#undef ADDRESS_ROW

// At 1024x768: a band across the screen, and the panels in its middle, one at a time.
constexpr int32_t kBandY = 229, kBandHeight = 340;
constexpr int32_t kPanelX = 256, kPanelWidth = 512;
constexpr int32_t kButtonsY = 284;
constexpr int32_t kTextX = 32, kTextWidth = kPanelWidth - 2 * kTextX;

// The tiles' icons stand above their faces.
constexpr int32_t kTileWidth = 130, kTileHeight = 60, kTilePitch = 150,
                  kTileRowX = (kPanelWidth - 2 * kTilePitch - kTileWidth) / 2;
constexpr int32_t kNoteWidth = 330;
constexpr int32_t kLabelX = kTextX, kLabelWidth = 190, kLabelDrop = 6;
constexpr int32_t kFieldX = 230, kOctetWidth = 48, kOctetPitch = 62, kDotWidth = 14;
constexpr int32_t kFirstRowY = 100, kRowPitch = 42, kLoginWidth = 250;

constexpr auto kPanel =
    style::Of({{Attr::X, kPanelX}, {Attr::Y, kBandY}, {Attr::Width, kPanelWidth}, {Attr::Height, kBandHeight}});
constexpr auto kTitle =
    style::Join(style::kTitleText, style::Of({{Attr::X, kTextX}, {Attr::Y, 20}, {Attr::Width, kTextWidth}}));
constexpr auto kLine =
    style::Join(style::kBodyText, style::Of({{Attr::X, kTextX}, {Attr::Y, 52}, {Attr::Width, kTextWidth}}));
constexpr auto kFieldLabel =
    style::Join(style::kMutedText, style::Of({{Attr::X, kLabelX}, {Attr::Width, kLabelWidth}}));
constexpr auto kOctetStyle = style::Join(
    style::kEditBox,
    style::Of({{Attr::Width, kOctetWidth}, {Attr::CommitOnLeave, true}, {Attr::TextAlign, TextHAlign::Centre}}));
constexpr auto kDotStyle = style::Join(style::kMutedText, style::Of({{Attr::TextAlign, TextHAlign::Centre}}));
constexpr auto kLoginStyle = style::Join(style::kEditBox, style::Of({{Attr::X, kFieldX}}));
constexpr auto kRule =
    style::Join(style::kSeparator, style::Of({{Attr::X, kTextX}, {Attr::Y, 78}, {Attr::Width, kTextWidth}}));
constexpr auto kLeftButton = style::Join(style::kDialogButton, style::Of({{Attr::X, 110}, {Attr::Y, kButtonsY}}));
constexpr auto kRightButton = style::Join(style::kDialogButton, style::Of({{Attr::X, 272}, {Attr::Y, kButtonsY}}));
constexpr auto kLoneButton = style::Join(style::kDialogButton, style::Of({{Attr::X, 191}, {Attr::Y, kButtonsY}}));

constexpr auto TypeTile(uint16_t icon, uint16_t litIcon) {
  return style::Join(style::kButton, style::Of({
                                         {Attr::IconLayout, IconLayout::Above},
                                         {Attr::LabelWidth, kTileWidth},
                                         {Attr::IconSize, 32},
                                         {Attr::Icon, icon},
                                         {Attr::IconHover, litIcon},
                                         {Attr::IconFocused, icon},
                                         {Attr::IconHoverFocused, icon},
                                         {Attr::IconDisabled, icon},
                                     }));
}

constexpr auto kDhcpTile = TypeTile(kImageCable, kImageCableLit);
constexpr auto kPppoeTile = TypeTile(kImageLogin, kImageLoginLit);
constexpr auto kFixedTile = TypeTile(kImageAddress, kImageAddressLit);
constexpr auto kFileNameText = style::Text(20, theme::kAccent);
constexpr auto kWarningText = style::Text(theme::kBodySize, theme::kWarning);
constexpr auto kMessageHeadText = style::Text(16, theme::kAccent);

constexpr STYLE_ENTRY kStyles[] = {
    {kRoot, style::kFullScreen},
    {kDimmer, style::kDimmer},
    {kBand, style::kDialogPanel, {{Attr::Y, kBandY}, {Attr::Width, kDesignWidth}, {Attr::Height, kBandHeight}}},

    {kTypePanel, kPanel},
    {kTypeTitle, kTitle},
    {kTypeLine, kLine},
    {kTypeRule, kRule},
    {kTypeRow, {}, {{Attr::X, kTileRowX}, {Attr::Y, 120}, {Attr::Width, 3 * kTilePitch}, {Attr::Height, kTileHeight}}},
    {kDhcpButton, kDhcpTile, {{Attr::X, 0}}},
    {kPppoeButton, kPppoeTile, {{Attr::X, kTilePitch}}},
    {kFixedButton, kFixedTile, {{Attr::X, 2 * kTilePitch}}},
    {kTypeNext, kLeftButton},
    {kTypeCancel, kRightButton},

    {kPppoePanel, kPanel},
    {kPppoeTitle, kTitle},
    {kPppoeLine, kLine},
    {kPppoeRule, kRule},
    {kAccountLabel, kFieldLabel, {{Attr::Y, kFirstRowY + kLabelDrop}}},
    {kAccountField, kLoginStyle, {{Attr::Y, kFirstRowY}, {Attr::Width, kLoginWidth}}},
    {kPasswordLabel, kFieldLabel, {{Attr::Y, kFirstRowY + kRowPitch + kLabelDrop}}},
    {kPasswordField, kLoginStyle, {{Attr::Y, kFirstRowY + kRowPitch}, {Attr::Width, kLoginWidth}}},
    {kPppoeBack, kLeftButton},
    {kPppoeOk, kRightButton},

    {kFixedPanel, kPanel},
    {kFixedTitle, kTitle},
    {kFixedLine, kLine},
    {kFixedRule, kRule},
    {kFixedBack, kLeftButton},
    {kFixedOk, kRightButton},

    {kNotePanel, kPanel},
    {kNoteImage,
     {},
     {{Attr::X, 376}, {Attr::Y, 96}, {Attr::Width, 104}, {Attr::Height, 104}, {Attr::Image, kImageDownload}}},
    {kNoteTitle, kTitle},
    {kNoteLine, style::kMutedText, {{Attr::X, kTextX}, {Attr::Y, 96}, {Attr::Width, kNoteWidth}}},
    {kNoteFile, kFileNameText, {{Attr::X, kTextX}, {Attr::Y, 120}, {Attr::Width, kNoteWidth}}},
    {kNoteQuestion, style::kBodyText, {{Attr::X, kTextX}, {Attr::Y, 160}, {Attr::Width, kNoteWidth}}},
    {kNoteDownloading, kWarningText, {{Attr::X, kTextX}, {Attr::Y, 230}, {Attr::Width, kNoteWidth}}},
    {kNoteOk, kLeftButton},
    {kNoteCancel, kRightButton},

    {kMessagePanel, kPanel},
    {kMessageHead, kMessageHeadText, {{Attr::X, kTextX}, {Attr::Y, 96}, {Attr::Width, kTextWidth}}},
    {kMessageText, style::kBodyText, {{Attr::X, kTextX}, {Attr::Y, 130}, {Attr::Width, kTextWidth}}},
    {kMessageOk, kLoneButton},
};

// An item's own place and width come before its style's, as the first of an attribute counts.
void Place(ITEM_NODE* node, AttributeList base, int32_t x, int32_t y, int32_t width) {
  if (!node) return;
  for (const ATTRIBUTE_RECORD& attribute : {ATTRIBUTE_RECORD{Attr::X, x}, {Attr::Y, y}, {Attr::Width, width}})
    AppendItemAttribute(*node, attribute);
  for (const ATTRIBUTE_RECORD& attribute : base) AppendItemAttribute(*node, attribute);
}

// Four rows of a label and four octet fields with dots between them.
void StyleAddressRows(ITEM_NODE& root) {
  for (size_t row = 0; row < 4; ++row) {
    const int32_t y = kFirstRowY + static_cast<int32_t>(row) * kRowPitch;
    Place(FindItemNode(&root, RowLabelKey(row)), kFieldLabel, kTextX, y + kLabelDrop, kLabelWidth);
    for (size_t column = 0; column < 4; ++column) {
      const int32_t x = kFieldX + static_cast<int32_t>(column) * kOctetPitch;
      ITEM_NODE* field = FindItemNode(&root, OctetKey(4 * row + column));
      if (field) field->record->data = 4 * row + column;
      Place(field, kOctetStyle, x, y, kOctetWidth);
      if (column < 3)
        Place(FindItemNode(&root, DotKey(row, column)), kDotStyle, x + kOctetWidth, y + kLabelDrop, kDotWidth);
    }
  }
}

Ref<ITEM_NODE> BuildNetworkDialog() {
  Ref<ITEM_NODE> root = BuildScreen(kItems, kStyles);
  if (root) StyleAddressRows(*root);
  return root;
}

}  // namespace

bool EnableNetworkForUpdate() {
  auto stack = ReadStored<kNetworkStackSize>(kNetworkStackName, kNetworkStackGuid);
  auto setup = ReadStored<kSetupSize>(kSetupName, kSetupVariableGuid);
  // Unread settings are never written back.
  if (EFI_ERROR(stack.status) || EFI_ERROR(setup.status)) {
    StatusCodeDebugPrint(u"Network settings not read: %r %r\n", stack.status, setup.status);
    return false;
  }
  const bool romBlocksStack =
      setup.bytes[setup_bytes::networkRom] != kNetworkRomForUpdate && setup.bytes[setup_bytes::csm] == 1;
  if (stack.bytes[0] == 1 && !romBlocksStack) return true;
  uint8_t answer = kAnswerNo;
  if (EFI_ERROR(ShowMessageIds(STR_NET_ENABLE_TITLE, STR_NET_ENABLE_QUESTION, kBoxYesNo, &answer)) ||
      answer != kAnswerYes) {
    return false;
  }
  stack.bytes[0] = 1;
  setup.bytes[setup_bytes::networkRom] = kNetworkRomForUpdate;
  const uint8_t enter = 1;
  EFI_STATUS status =
      WriteVariable(kNetworkStackName, kNetworkStackGuid, stack.attributes, ViewBytes(stack.bytes, kNetworkStackSize));
  if (!EFI_ERROR(status))
    status = WriteVariable(kSetupName, kSetupVariableGuid, setup.attributes, ViewBytes(setup.bytes, kSetupSize));
  // A variable that exists takes only its own attributes.
  auto entered = ReadStored<1>(kEnterUpdateName, kEnterUpdateGuid);
  if (EFI_ERROR(entered.status)) entered.attributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;
  if (!EFI_ERROR(status))
    status = WriteVariable(kEnterUpdateName, kEnterUpdateGuid, entered.attributes, ViewBytes(&enter, 1));
  // Without all three the reset would not bring the user back with the network on.
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Network settings not written: %r\n", status);
    return false;
  }
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  return false;
}

void StartInternetUpdate(ITEM_RECORD&, void*) {
  if (!EnableNetworkForUpdate()) return;
  // A session that the concentrator ended meanwhile is gone; the user connects again.
  if (gConnection->connected && LinkLost()) StopUpdateConnection();
  ForgetLogin();
  gDialog->pending = ConnectionType::None;
  ShowNetworkDialog(kTypePanel, kDhcpButton);
  if (gConnection->connected) CheckLatestFirmware();
}
