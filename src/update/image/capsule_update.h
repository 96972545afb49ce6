// The firmware capsule that an operating system handed to the firmware before a reset.
#pragma once

// In a flash-update boot, checks and flashes the capsule without a question, and resets; returns only when there was
// none or it failed, having said so. In any other boot it returns at once.
void RunCapsuleUpdateOnBoot();
