#include "engine/post/post_logo.h"

#include "engine/logo/logo.h"
#include "engine/passwords/passwords.h"
#include "engine/post/post_manager.h"
#include "lib/firmware_file.h"
#include "platform/partners/oem_badging.h"
#include "platform/protocol.h"

namespace {

constexpr PixelSize kUhdSize{3840, 2160};

constexpr CHAR16 kPrompt[] = u"Please press DEL or F2 to enter UEFI BIOS setting";
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kPromptColour{0x98, 0x98, 0x98, 0};

// The pictures of one logo screen. Only the first may change the video mode, which would erase any before it.
class LogoPainter {
 public:
  void DrawMainLogo() {
    const FirmwareSection logo = ReadFvRawSection(kMainLogoFile);
    if (!logo) return;
    LogoFit = GetQuietBootMode() == QuietBootMode::Fitted;
    if (LogoFit) SetGopModeFromEdid();
    Draw(logo.Bytes(), LogoFit ? Placement::TopCentre : Placement::Centre, 0, 0);
  }

  void DrawBadges(OemBadgingProtocol& badging) {
    for (uint32_t instance = 0;;) {
      PoolPtr<uint8_t> image;
      uint32_t format = 0, placement = 0;
      UINTN size = 0, x = 0, y = 0;
      if (EFI_ERROR(badging.GetImage(&badging, &instance, &format, Out(image), &size, &placement, &x, &y))) return;
      if (image) Draw({image.get(), size}, Placement{placement}, x, y);
    }
  }

  bool Failed() const { return failed_; }

 private:
  // A picture that the decoders do not take is left out, as if it had not been given; the rest of the screen stays.
  void Draw(ByteView image, Placement placement, INTN x, INTN y) {
    const EFI_STATUS status = DrawLogoImage(image, placement, x, y, first_);
    failed_ |= EFI_ERROR(status) && status != EFI_UNSUPPORTED;
    first_ &= EFI_ERROR(status);
  }

  bool first_ = true;
  bool failed_ = false;
};

void PublishBootLogo() {
  const PixelRect drawn = GetCollectedLogoRect();
  if (drawn.width == 0 || drawn.height == 0) return;
  if (auto bmp = ScreenRegionToBmp()) InstallBgrt(std::move(bmp), drawn.x, drawn.y);
}

}  // namespace

bool IsUhdScreen() {
  const PixelSize screen = GetGopResolution();
  return screen.width >= kUhdSize.width || screen.height >= kUhdSize.height;
}

void DrawDefaultPostLogo() {
  LogoPainter painter;
  StartLogoCollection();
  painter.DrawMainLogo();
  for (EFI_HANDLE handle : HandlesWith<OemBadgingProtocol>()) {
    if (auto* badging = HandleProtocol<OemBadgingProtocol>(handle)) painter.DrawBadges(*badging);
  }
  StopLogoCollection();
  if (painter.Failed()) return;

  if (LogoFit) PublishBootLogo();
  if (!IsUhdScreen())
    IgnoreStatus(DisplayTextImage(kPrompt, 0, kPostPromptMargin, Placement::BottomCentre, kPromptColour, {}),
                 "the screen shows what it can");
}

void DrawUhdPostLogo() {
  if (!IsUhdScreen()) return;
  const FirmwareSection prompt = ReadFvRawSection(kUhdLogoFile);
  if (!prompt) return;
  LogoFit = false;
  StartLogoCollection();
  IgnoreStatus(DrawLogoImage(prompt.Bytes(), Placement::BottomCentre, 0, 0, true), "the screen shows what it can");
  StopLogoCollection();
}
