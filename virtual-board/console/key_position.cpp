/*
 * Finds the EFI_KEY number of the key behind a stroke: the runs are searched in order, and the
 * answer is the run's first number plus the key's index in it. Scan codes and characters have
 * separate tables because their values overlap: 9 is both page up and tab.
 */
#include <span>
#include <string_view>

#include "virtual-board/console/console.h"

namespace vboard {
namespace {

// EFI_KEY numbers the keys row by row from the bottom. Each run is of neighbours, from the position given.
struct KeyRun {
  uint32_t first;
  std::u16string_view keys;
};

// Shifted and unshifted runs meet at the same positions: q is at index 1 from 48 and Q at index 0
// from 49, so both give 49.
constexpr KeyRun kCharacterRuns[] = {
    {3, u" "},
    {13, u"\r"},
    {16, u"zxcvbnm,./"},
    {16, u"ZXCVBNM<>?"},
    {32, u"asdfghjkl;'"},
    {32, u"ASDFGHJKL:\""},
    {48, u"\tqwertyuiop[]\\"},
    {49, u"QWERTYUIOP{}|"},
    {68, u"`1234567890-=\b"},
    {68, u"~!@#$%^&*()_+"},
};

// The closing 0 ends the view that is made from the array's pointer.
constexpr CHAR16 kBottomArrows[] = {SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT, 0};
constexpr CHAR16 kUpArrow[] = {SCAN_UP, 0};
constexpr CHAR16 kLowerEditKeys[] = {SCAN_DELETE, SCAN_END, SCAN_PAGE_DOWN, 0};
constexpr CHAR16 kUpperEditKeys[] = {SCAN_INSERT, SCAN_HOME, SCAN_PAGE_UP, 0};
constexpr CHAR16 kTopRow[] = {SCAN_ESC, SCAN_F1, SCAN_F2, SCAN_F3,  SCAN_F4,  SCAN_F5,  SCAN_F6,
                              SCAN_F7,  SCAN_F8, SCAN_F9, SCAN_F10, SCAN_F11, SCAN_F12, 0};
constexpr KeyRun kScanCodeRuns[] = {
    {8, kBottomArrows}, {27, kUpArrow}, {62, kLowerEditKeys}, {82, kUpperEditKeys}, {89, kTopRow}};

// 0 when no run holds the key.
uint32_t FindInRuns(std::span<const KeyRun> runs, CHAR16 key) {
  for (const KeyRun& run : runs)
    if (const size_t index = run.keys.find(key); index != run.keys.npos) return run.first + index;
  return 0;
}

}  // namespace

uint32_t KeyPosition(const EFI_INPUT_KEY& key) {
  return key.ScanCode ? FindInRuns(kScanCodeRuns, key.ScanCode) : FindInRuns(kCharacterRuns, key.UnicodeChar);
}

}  // namespace vboard
