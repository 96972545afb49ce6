/*
 * Loads the fonts and the image set that the build generated and adds them to a firmware volume as
 * raw sections, each under its own GUID. AddGuiImageSet has to run before OpenGuiImageSet, which
 * looks up the installed image protocol and opens the set through it.
 */
#include "tests/host/support/gui_assets.h"

#include <gtest/gtest.h>

#include "platform/partners/image_set.h"
#include "platform/protocol.h"
#include "tests/host/support/project_files.h"
#include "virtual-board/stand_ins.h"

host::Bytes ReadFontFile(const std::string& name) {
  // The name carries no folder or extension: "latin" reads generated/latin.ttf.
  return host::ReadHostFile(BuildPath("generated/" + name + ".ttf"));
}

void AddFontFiles(host::FirmwareVolume& volume) {
  volume.AddSection("10131007-9EDD-469F-A07A-6D875C1FF85F"_guid, EFI_SECTION_RAW, ReadFontFile("latin"));
  volume.AddSection("5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid, EFI_SECTION_RAW, ReadFontFile("han"));
  volume.AddSection("F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid, EFI_SECTION_RAW, ReadFontFile("japanese"));
}

void AddGuiImageSet(host::FirmwareVolume& volume) {
  volume.AddSection(kGuiImageSetGuid, EFI_SECTION_RAW, host::ReadHostFile(BuildPath("generated/image_set.bin")));
  EXPECT_EQ(vboard::InstallImageStore(), EFI_SUCCESS);
}

void OpenGuiImageSet() { EXPECT_EQ(LocateProtocol<ImageSetProtocol>()->OpenSet(&kGuiImageSetGuid), EFI_SUCCESS); }
