// Setup's fan variables, as its vendor protocol lends them out: live buffers that the test owns.
#pragma once

#include "board/fan/fan_settings.h"
#include "platform/partners/vendor_setup.h"

class FakeFanVariables {
 public:
  FakeFanVariables();

  // Makes the vendor protocol findable.
  void Publish();

  FanSettingsVariable settings{};
  FanConfigVariable config{};
  size_t settingsSize = sizeof settings;  // 0: missing
  size_t configSize = sizeof config;

 private:
  VendorSetupProtocol setup_{};
};
