// The bridge and its window, with the board's keyboard behind them.
#include "gui/keyboard/on_screen_keyboard.h"

#include "gui/controls/editors/edit_box.h"
#include "gui/keyboard/keyboard_display.h"
#include "platform/protocol.h"
#include "tests/host/support/controls_fixture.h"
#include "virtual-board/console/console.h"
#include "virtual-board/on_screen_keyboard/key_map.h"
#include "virtual-board/stand_ins.h"

namespace {

using WithoutOnScreenKeyboard = ControlsTest;

TEST_F(WithoutOnScreenKeyboard, NothingIsShown) {
  EXPECT_EQ(ToggleOnScreenKeyboard(), EFI_NOT_FOUND);
  EXPECT_EQ(ShowOnScreenKeyboard(KeyboardRequest::Text), EFI_NOT_FOUND);
  HideOnScreenKeyboard();
  EXPECT_EQ(GetKeyboardWindow(), nullptr);

  // A window made by hand has no keyboard behind it and still works: gripped at (1, 1) and let go
  // at (50, 50), it moves by 49 on each axis.
  auto* window = CreateWidget<CKeyboardWindow>(Content());
  window->GetElement().SetSize(5, 18);
  window->Refresh(true);
  window->Refresh(false, BytesOf(gfx::kWhite));
  Drag({1, 1}, {50, 50});
  EXPECT_EQ(window->GetElement().GetBounds(), gfx::IntRect::At(49, 49, 5, 18));
  EXPECT_EQ(window->GetPicture().GetImage()->At(0, 0), gfx::kWhite);
}

class OnScreenKeyboard : public ControlsTest {
 protected:
  OnScreenKeyboard() {
    // The base fixture has the interface open already. It is closed while the keyboard and its
    // protocol are installed and then opened again, so that it starts with both present.
    CloseGui();
    EFI_HANDLE console = nullptr;
    EXPECT_EQ(vboard::InstallKeyboard(console), EFI_SUCCESS);
    gST->ConsoleInHandle = console;
    EXPECT_EQ(vboard::InstallOnScreenKeyboard(), EFI_SUCCESS);
    OpenGui();
  }

  // The field is centred on a screen 1024 wide: 362 + 300 / 2 = 512.
  CEditBox& AddField(ValueKind kind, ItemData text, ControlValue value) {
    return Add<CEditBox>({.attributes = {{Attr::X, 362},
                                         {Attr::Y, 440},
                                         {Attr::Width, 300},
                                         {Attr::Height, 36},
                                         {Attr::TextX, 10},
                                         {Attr::FontSize, 16},
                                         {Attr::TextAlign, TextVAlign::Lowered},
                                         {Attr::TextColor, theme::kText},
                                         {Attr::CommitOnLeave, true}},
                          .kind = kind,
                          .text = std::move(text),
                          .value = std::move(value)});
  }

  // Asked anew on each call, since dragging the window moves the area.
  static gfx::IntRect Area() { return GetKeyboardArea(*LocateProtocol<OnScreenKeyboardProtocol>()); }
  static CElement& Window() { return GetKeyboardWindow()->GetElement(); }

  // By the name on its cap, or its plain character.
  ScreenPoint PlaceOf(std::u16string_view name) const {
    // Looks the name up in the key map of the current layout and returns the centre of that key on
    // the screen; key areas are relative to the picture.
    for (const vboard::ScreenKey& key : vboard::GetKeyMap(layout).keys) {
      if (name != (key.name.empty() ? std::u16string_view(&key.plain, 1) : key.name)) continue;
      return {Area().left + key.area.left + key.area.Width() / 2, Area().top + key.area.top + key.area.Height() / 2};
    }
    host::Fail("no such key");
  }

  void Strike(std::initializer_list<std::u16string_view> names) {
    for (const auto name : names) {
      Click(PlaceOf(name));
      RunFor(10ms);
    }
  }

  // Must match the keys on show, or PlaceOf() aims at the wrong places; a test with a number field
  // sets it before striking.
  KeyboardLayout layout = KeyboardLayout::Full;
};

TEST_F(OnScreenKeyboard, TypesIntoTheFieldThatAskedForIt) {
  CEditBox& box = AddField(ValueKind::Text, TextData(u"old"), TextLimits{0, 20});
  std::u16string entered;
  onEvent = [&](ItemId, ItemEvent event, void* data) {
    if (event == ItemEvent::Activated) entered = static_cast<CHAR16*>(data);
  };
  App().FocusFirst();
  Click(box.GetElement());
  // The first key replaces "old". Shift holds for one key, giving "Ko"; Back removes the x; Caps
  // makes V but leaves the digit 1 alone, and Shift turns the second 1 into "!". The result is "Ko
  // V1!".
  Strike({u"Shift", u"k", u"o", u"x", u"Back", u" ", u"Caps", u"v", u"1", u"Shift", u"1"});
  Drag(PlaceOf(u"q"), PlaceOf(u"g"));  // slid off the key
  MoveTo({0, 0});
  EXPECT_TRUE(MatchesReference(CaptureScreen({160, 430, 864, 760}), "on-screen-keyboard"));
  EXPECT_TRUE(MatchesFullRepaint());

  Strike({u"Enter"});
  EXPECT_EQ(entered, u"Ko V1!");
  EXPECT_FALSE(Window().IsVisible());
}

TEST_F(OnScreenKeyboard, IsDraggedByItsFrameWithoutEndingTheEntry) {
  layout = KeyboardLayout::Numeric;
  CEditBox& box = AddField(ValueKind::UInt8, ValueData<uint8_t>(1), NumberRange{0, 255, 1, NumberBase::Unsigned});
  App().FocusFirst();
  Click(box.GetElement());
  Strike({u"4"});
  EXPECT_TRUE(MatchesReference(CaptureScreen(Window().GetBounds()), "on-screen-number-pad"));
  const gfx::IntRect before = Area();
  // The frame is 2 wide at the sides and the bottom, and a fifth of the picture's height at the
  // top.
  EXPECT_EQ(Window().GetBounds(),
            (gfx::IntRect{before.left - 2, before.top - before.Height() / 5, before.right + 2, before.bottom + 2}));

  Drag({before.left, before.top + 2}, {100, 100}, 4);  // the picture is no handle
  EXPECT_EQ(Area(), before);
  Drag({before.left, before.top - 10}, {before.left + 20, before.top + 60}, 4);  // over where the keys were
  // Gripped 10 above the picture's corner, the window would put that corner at (1000, 210). It
  // stops at the right edge of the screen instead, so the picture ends at 1024 - 2 = 1022 while
  // its top still reaches 210.
  Drag({Area().left, Area().top - 10}, {1000, 200}, 4);
  EXPECT_EQ(Window().GetBounds().right, 1024);
  EXPECT_EQ(Area(), gfx::IntRect::At(1022 - before.Width(), 210, before.Width(), before.Height()));

  // Typed after both drags, the 2 joins the earlier 4, so the entry went on and the keys moved
  // with the picture.
  Strike({u"2"});
  EXPECT_EQ(TextsIn(box.GetChildHost()), std::vector<std::u16string>{u"42"});
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(OnScreenKeyboard, StaysUpForTheUsersToggleAndEndsWithTheInterface) {
  ASSERT_EQ(ToggleOnScreenKeyboard(), EFI_SUCCESS);
  const gfx::IntRect full = Area();
  EXPECT_TRUE(IsPointerOnKeyboard(full.left + 1, full.top + 1));
  // The left edge itself does not count as on the keyboard; one pixel further in does.
  EXPECT_FALSE(IsPointerOnKeyboard(full.left, full.top + 1));
  EXPECT_EQ(ShowOnScreenKeyboard(KeyboardRequest::Digits), EFI_SUCCESS);
  EXPECT_LT(Window().GetWidth(), full.Width());
  // The request for digits had swapped in a narrower picture. Hiding ends that request only: the
  // keyboard the user toggled on stays, with its full picture back.
  HideOnScreenKeyboard();
  EXPECT_TRUE(Window().IsVisible());
  EXPECT_EQ(GetKeyboardWindow()->GetPicture().GetBounds(), full);
  EXPECT_EQ(ToggleOnScreenKeyboard(), EFI_SUCCESS);
  EXPECT_FALSE(Window().IsVisible());
  EXPECT_FALSE(IsPointerOnKeyboard(full.left + 1, full.top + 1));

  EXPECT_EQ(ToggleOnScreenKeyboard(), EFI_SUCCESS);
  CloseGui();
  EXPECT_FALSE(LocateProtocol<OnScreenKeyboardProtocol>()->Shown);
  OpenGui();
  // The toggle does not survive closing the interface, so here the hide that follows does take the
  // window down.
  EXPECT_EQ(ShowOnScreenKeyboard(KeyboardRequest::HexDigits), EFI_SUCCESS);
  EXPECT_TRUE(Window().IsVisible());
  HideOnScreenKeyboard();
  EXPECT_FALSE(Window().IsVisible());
}

TEST_F(OnScreenKeyboard, ClipsTransfersToItsPicture) {
  EXPECT_EQ(ToggleOnScreenKeyboard(), EFI_SUCCESS);
  CKeyboardWindow& window = *GetKeyboardWindow();
  gfx::Bitmap expected = Crop(*window.GetPicture().GetImage(), window.GetPicture().GetImage()->Bounds());
  for (int y = 0; y < 4; ++y) std::fill_n(expected.Row(y), 7, gfx::kWhite);
  // The 10 by 10 block starts 3 left of and 6 above the picture, so 7 columns and 4 rows overlap
  // it. Only those may be written.
  const auto corner = gfx::IntRect::At(Area().left - 3, Area().top - 6, 10, 10);
  BltToKeyboard(window, Area(), FilledBitmap(10, 10, gfx::kWhite).Row(0), corner);
  EXPECT_TRUE(SamePixels(*window.GetPicture().GetImage(), expected));

  gfx::Bitmap read = FilledBitmap(10, 10);
  BltFromKeyboard(window, Area(), read.Row(0), corner);
  // Reading fills the same overlap at its place within the buffer, from (3, 6) on; the rest stays
  // blank.
  EXPECT_EQ(InkBounds(read), (gfx::IntRect{3, 6, 10, 10}));
}

}  // namespace
