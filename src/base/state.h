// The state that the whole engine shares: how far this boot has come, and what the user has asked for and may do.
#pragma once

#include "platform/efi/base.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

// Other drivers see these numbers, and the order matters: a boot only moves down the list.
enum class PostPhase : uint64_t {
  Loaded = 0,
  TextScreen = 1,
  LogoScreen = 2,
  WaitingForKeys = 3,
  EnteringSetup = 4,
  SetupRunning = 5,
  BootMenuRequested = 6,
  Booting = 7,
};

enum class Access : uint32_t { None = 0, User = 1, Full = 2 };

// What this boot is for. Other drivers choose one through the variable "BootFlow".
enum class BootFlow : uint32_t {
  Normal = 0,
  StayInSetup = 1,
  OpenRecoveryPage = 2,
  FirmwareUi = 4,
  NoBoot = 5,
  BootMenu = 6,
  FastBoot = 7,  // no POST wait; one boot attempt, then back to the platform's boot manager
  OpenServicePage = 9,
  HotKeyOption = 0xA,
  ProtocolLogo = 0xB,
  ProviderHotKey = 0x1005,
  UpdateUtility = 0xA001,
  OpenStartPage = 0xA002,
};

// Why setup is asked for, or why that request is withdrawn.
enum class SetupRequest : uint8_t {
  SetupKey,         // Del, F2 or keypad '.' at the logo
  BootMenuKey,      // F8: setup opens with the boot menu
  BootFlowPage,     // the boot flow opens a page of setup
  StayInSetup,      // the boot flow forbids booting
  NothingToBoot,    // no boot option started
  CmosFailure,      // the user chose setup after the settings were lost
  BootMenuEntry,    // "Enter Setup" in the boot menu
  NestedHandshake,  // a handshake from inside setup
  BootPopupClosed,  // back to setup after the boot menu that F8 opened
  // These withdraw it, and stay last.
  BootPopupOpens,
  NoPostWait,      // the boot flow skips the wait for keys
  UserAccessOnly,  // the password given at POST opens no setup
  SetupEntered,
};

// Each of these is written by its setter alone; everybody else reads the view below.
namespace shared_state {
inline constinit PostPhase postState = PostPhase::Loaded;
inline constinit bool enterSetupRequested = false;
}  // namespace shared_state

inline constexpr const PostPhase& PostState = shared_state::postState;
inline constinit BootFlow BootFlowValue = BootFlow::Normal;
inline constinit Access AccessLevel = Access::None;

inline constexpr const bool& EnterSetupRequested = shared_state::enterSetupRequested;
inline constinit bool StayInSetup = false;  // the boot flow forbids booting: leaving setup enters it again
inline constinit bool InSetup = false;
inline constinit bool InPost = true;             // false while the handshake runs setup
inline constinit uint64_t HandshakeNesting = 0;  // calls of PostManagerHandshake that are under way

inline void SetPostState(PostPhase phase) { shared_state::postState = phase; }

// The reasons that withdraw the request come after the others.
inline void SetEnterSetupRequested(SetupRequest why) {
  shared_state::enterSetupRequested = why < SetupRequest::BootPopupOpens;
}

// Runs the rest of the scope in another phase, and puts the one before back.
class [[nodiscard]] ScopedPostState {
 public:
  explicit ScopedPostState(PostPhase phase) : before_(PostState) { SetPostState(phase); }
  ScopedPostState(const ScopedPostState&) = delete;
  ~ScopedPostState() { SetPostState(before_); }

 private:
  PostPhase before_;
};

// Whatever runs in the scope, the request for setup is what it was before.
class [[nodiscard]] KeepSetupRequest {
 public:
  KeepSetupRequest() = default;
  KeepSetupRequest(const KeepSetupRequest&) = delete;
  ~KeepSetupRequest() { shared_state::enterSetupRequested = before_; }

 private:
  bool before_ = EnterSetupRequested;
};

// Whether anything but an ordinary boot has been asked for.
inline bool HasPostRequest() { return EnterSetupRequested || BootFlowValue != BootFlow::Normal; }

// The logo screen is up. Read from the engine's settings when the POST screen starts; Tab clears it.
inline constinit bool QuietBoot = false;

// The HII handle of the program's own strings; null when they could not be registered.
inline constinit void* EngineHiiHandle = nullptr;
// Carries the post-manager, form browser and screen-change protocols.
inline constinit EFI_HANDLE EngineProtocolHandle = nullptr;
// The display; null while there is none. LocateGraphicsOutput refreshes it.
inline constinit EFI_GRAPHICS_OUTPUT_PROTOCOL* EngineGraphicsOutput = nullptr;
