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

inline constinit PostPhase PostState = PostPhase::Loaded;
inline constinit BootFlow BootFlowValue = BootFlow::Normal;
inline constinit Access AccessLevel = Access::None;

inline constinit bool EnterSetupRequested = false;
inline constinit bool StayInSetup = false;  // the boot flow forbids booting: leaving setup enters it again
inline constinit bool InSetup = false;
inline constinit bool InPost = true;             // false while the handshake runs setup
inline constinit uint64_t HandshakeNesting = 0;  // calls of PostManagerHandshake that are under way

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
