// The Unicode Collation 2 protocol, for English.
#include "platform/efi/collation.h"

#include <fnmatch.h>

#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

EFI_UNICODE_COLLATION2_PROTOCOL gProtocol;

}  // namespace

void StartCollation() {
  gProtocol.SupportedLanguages = "en";
  // Both texts go through ToUpper, so ASCII case makes no difference; the sign of the result gives
  // the order.
  Implement(gProtocol.StriColl, [](auto*, const CHAR16* a, const CHAR16* b) { return ToUpper(a).compare(ToUpper(b)); });
  Implement(gProtocol.MetaiMatch, [](auto*, const CHAR16* text, const CHAR16* pattern) {
    // fnmatch takes the pattern first and returns 0 for a match; FNM_NOESCAPE makes a backslash an
    // ordinary character.
    return fnmatch(ToUtf8(pattern).c_str(), ToUtf8(text).c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
  });
  // copy writes no terminator; the old one still fits because ToUpper keeps the length.
  Implement(gProtocol.StrUpr, [](auto*, CHAR16* text) { ToUpper(text).copy(text, std::u16string::npos); });
  Implement(gProtocol.StrLwr, [](auto*, CHAR16* text) {
    for (; *text != 0; ++text) *text += *text >= u'A' && *text <= u'Z' ? u'a' - u'A' : 0;
  });
  Install(&gProtocol);
}

}  // namespace host
