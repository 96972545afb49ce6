#include "gui/app/gui_session.h"

#include <optional>

#include "engine/setup_calls.h"
#include "gui/app/application.h"
#include "gui/app/gui_fonts.h"
#include "gui/app/main_window.h"
#include "gui/display/screen_buffer.h"
#include "gui/display/screen_metrics.h"
#include "gui/input/on_screen_keyboard_link.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "platform/library_heap.h"
#include "platform/protocol.h"

namespace {

// The first mode that is 1024 pixels wide. The search ends at the first mode that cannot be queried.
std::optional<uint32_t> FindGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display) {
  for (uint32_t mode = 0; mode < display.Mode->MaxMode; ++mode) {
    PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info;
    UINTN size = 0;
    if (EFI_ERROR(display.QueryMode(&display, mode, &size, Out(info)))) return std::nullopt;
    if (info->HorizontalResolution == kDesignWidth) return mode;
  }
  return std::nullopt;
}

}  // namespace

void SelectGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display) {
  if (const std::optional<uint32_t> mode = FindGuiVideoMode(display))
    LogIfFailed(display.SetMode(&display, *mode), u"SetMode");
}

bool ShowsGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display) {
  const std::optional<uint32_t> mode = FindGuiVideoMode(display);
  return mode && *mode == display.Mode->Mode;
}

[[nodiscard]] EFI_STATUS CGuiSession::Open() {
  auto* display = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* pointer = LocateProtocol<PointerProtocol>();
  if (!display || !pointer) return EFI_NOT_FOUND;
  if (CMainWindow::IsOpen()) return EFI_ALREADY_STARTED;

  SelectGuiVideoMode(*display);
  MarkTimeline("graphics mode set");
  gScreenWidth = static_cast<int32_t>(display->Mode->Info->HorizontalResolution);
  gScreenHeight = static_cast<int32_t>(display->Mode->Info->VerticalResolution);
  CScreenBuffer::GetInstance().SetDisplay(display);
  CApplication::GetInstance().Attach(pointer_.emplace(*pointer, gScreenWidth, gScreenHeight));

  images_ = LocateProtocol<ImageSetProtocol>();
  if (images_) LogIfFailed(images_->OpenSet(&kGuiImageSetGuid), u"OpenSet");
  LoadGuiFonts();
  MarkTimeline("fonts loaded");
  return CMainWindow::Open(gScreenWidth, gScreenHeight) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

CGuiSession::~CGuiSession() {
  if (!pointer_) return;
  if (images_) IgnoreStatus(images_->CloseSet(&kGuiImageSetGuid), "released on the way out: nothing is left to undo");
  CScreenBuffer::GetInstance().PaintBlack();
  ReleaseGuiResources();
}

void CGuiSession::ReleaseGuiResources() {
  pointer_->Stop();
  ReleaseOnScreenKeyboard();
  CMainWindow::Close();
  CApplication::GetInstance().Detach();
  CScreenBuffer::GetInstance().SetDisplay(nullptr);
  ReleaseGuiFonts();
  gfx::PurgeCaches();
  ReleaseLibraryHeap();
}
