// Choosing the video mode, and keeping the screen across something that draws over it.
#include <algorithm>

#include "base/state.h"
#include "engine/logo/logo.h"
#include "engine/passwords/passwords.h"
#include "engine/post/post_screen.h"
#include "lib/device_path.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/protocol.h"
#include "textui/graphics_screen.h"
#include "textui/text_screen.h"

namespace {

using Display = EFI_GRAPHICS_OUTPUT_PROTOCOL;

constexpr PixelSize kStandardResolution{1024, 768};

// The first block of a panel's description, as far as its preferred timing.
struct EdidBlock {
  static constexpr uint8_t kHasPreferredTiming = 0x02;

  struct Axis {
    uint8_t activeLow, blankingLow, highNibbles;
    UINTN Active() const { return activeLow + (highNibbles >> 4) * 256; }
  };

  uint8_t identification[0x18];
  uint8_t features;
  uint8_t coloursAndTimings[0x1F];
  Axis horizontal, vertical;
  uint8_t rest[0x42];
};
static_assert(offsetof(EdidBlock, horizontal) == 0x38 && sizeof(EdidBlock) == 128);

std::optional<PixelSize> PreferredSize(const EFI_EDID_ACTIVE_PROTOCOL& edid) {
  const auto block = ReadAt<EdidBlock>(ViewBytes(edid.Edid, edid.Edid ? edid.SizeOfEdid : 0), 0);
  if (!block || !(block->features & EdidBlock::kHasPreferredTiming)) return std::nullopt;
  const PixelSize size{block->horizontal.Active(), block->vertical.Active()};
  return size.width && size.height ? std::optional(size) : std::nullopt;
}

// The last of the modes that rank lowest. A mode without a rank is never taken.
template <class Rank>
std::optional<uint32_t> BestMode(Display& display, Rank rank) {
  std::optional<UINTN> bestRank;
  uint32_t best = 0;
  for (uint32_t mode = 0; mode < display.Mode->MaxMode; ++mode) {
    PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info;
    UINTN size = 0;
    if (EFI_ERROR(display.QueryMode(&display, mode, &size, Out(info))) || size == 0) continue;
    const std::optional<UINTN> modeRank = rank(PixelSize{info->HorizontalResolution, info->VerticalResolution});
    if (!modeRank || (bestRank && *modeRank > *bestRank)) continue;
    bestRank = modeRank;
    best = mode;
  }
  return bestRank ? std::optional(best) : std::nullopt;
}

UINTN Distance(UINTN a, UINTN b) { return std::max(a, b) - std::min(a, b); }

// The console's splitter offers graphics output too, but has no device path.
EFI_HANDLE FindDisplayDevice() {
  for (EFI_HANDLE handle : HandlesWith<Display>()) {
    if (HandleProtocol<DevicePath>(handle)) return handle;
  }
  return nullptr;
}

bool IsLogoToFitScreen() {
  const auto settings = ReadVariableAs<EngineSettings>(kEngineSettingsName, kEngineSettingsGuid);
  return settings && settings->quietBoot == QuietBootMode::Fitted;
}

bool IsLogoScreenUp() { return QuietBoot && EngineGraphicsOutput; }

}  // namespace

PixelSize GetGopResolution() {
  if (!EngineGraphicsOutput) return {};
  const auto& info = *EngineGraphicsOutput->Mode->Info;
  return {info.HorizontalResolution, info.VerticalResolution};
}

[[nodiscard]] EFI_STATUS SetNearestGopMode(PixelSize size) {
  const auto distance = [size](PixelSize mode) {
    return Distance(mode.width, size.width) + Distance(mode.height, size.height);
  };
  if (!EngineGraphicsOutput) return EFI_SUCCESS;
  if (const auto best = BestMode(*EngineGraphicsOutput, distance))
    LogIfFailed(EngineGraphicsOutput->SetMode(EngineGraphicsOutput, *best), u"SetMode");
  return EFI_SUCCESS;
}

void SetGopModeFromEdid() {
  const EFI_HANDLE device = FindDisplayDevice();
  if (!device) return;
  const auto* edid = HandleProtocol<EFI_EDID_ACTIVE_PROTOCOL>(device);
  if (edid && !IsLogoToFitScreen()) return ClearGopScreen();

  enum Match : UINTN { kExact, kSameShape, kStandard };
  const std::optional<PixelSize> preferred = edid ? PreferredSize(*edid) : std::nullopt;
  const auto match = [preferred](PixelSize mode) -> std::optional<UINTN> {
    if (preferred == mode) return kExact;
    if (preferred && preferred->width * mode.height == preferred->height * mode.width) return kSameShape;
    if (mode == kStandardResolution) return kStandard;
    return std::nullopt;
  };
  Display& display = *HandleProtocol<Display>(device);
  const auto best = BestMode(display, match);
  if (!best) return;
  // Setting the mode that is set would only blank the screen, which is cleared anyway, and takes a good while.
  if (*best != display.Mode->Mode) LogIfFailed(display.SetMode(&display, *best), u"SetMode");
  ClearGopScreen();
}

PixelImage CaptureScreen(PixelRect area) {
  if (!EngineGraphicsOutput || !area.width || !area.height) return {};
  PixelImage image = PixelImage::Allocate({area.width, area.height});
  if (!image || EFI_ERROR(EngineGraphicsOutput->Blt(EngineGraphicsOutput, image.pixels.data(), EfiBltVideoToBltBuffer,
                                                    area.x, area.y, 0, 0, area.width, area.height, 0))) {
    return {};
  }
  return image;
}

SavedGopScreen SaveGopScreen() {
  const PixelSize screen = GetGopResolution();
  return IsLogoScreenUp() ? CaptureScreen({0, 0, screen.width, screen.height}) : PixelImage{};
}

void RestoreGopScreen(SavedGopScreen saved) {
  if (saved) {
    SetConsoleScreenMode(ConsoleScreenMode::Graphics);
    if (saved.size != GetGopResolution()) IgnoreStatus(SetNearestGopMode(saved.size), "the screen shows what it can");
    PlaceImage(saved, Placement::TopLeft, 0, 0);
  }
  if (!gST->ConOut || IsLogoScreenUp()) return;
  ForgetShadowScreen();
  ClearGopScreen();
  InvalidateBootLogo();
  RedrawPostScreen();
}
