/*
 * Checks how typefaces come and go: the built-in font, faces made from streams, and the families
 * and names that tie them together. Faces are held by counted references, and a family, its names
 * and a place among the fallbacks last only as long as the faces behind them. Many tests therefore
 * drop a reference and then look up what is left, or compare the pool before and after. The last
 * two check the memory limit of the glyph cache and the reading of font streams.
 */
#include "gui/text/font_provider.h"

#include "gfx/canvas.h"
#include "gfx/font/font_file.h"
#include "gfx/font/font_provider_calls.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/gui_assets.h"
#include "tests/host/support/screen.h"

namespace {

using gfx::FontStyle;
using testing::ElementsAre;

Ref<gfx::Stream> StreamOver(ByteView bytes) { return Ref<gfx::Stream>::Adopt(new gfx::MemoryStream(bytes)); }

// Makes a face without font data. It joins the family of the given member, or starts one of its
// own when there is none.
Ref<FontFace> BareFace(FontStyle style, const FontFace* familyMember = nullptr) {
  return Ref<FontFace>::Adopt(new FontFace(style, false, familyMember, false));
}

std::vector<gfx::TypefaceId> Fallbacks() {
  const auto ids = gfx::font_host::FallbackTypefaces();
  return {ids.begin(), ids.end()};
}

class FontProviderTest : public FirmwareTest {
 protected:
  const host::Bytes latin = ReadFontFile("latin"), han = ReadFontFile("han"), japanese = ReadFontFile("japanese");
};

TEST_F(FontProviderTest, TheBuiltInFontIsTheDefaultAndLoadsOnce) {
  LoadBuiltInFonts();
  const FontFamily* family = FindFamilyByName("sans-serif");
  ASSERT_TRUE(family);
  const FontFace* face = FindBestFace(*family);
  EXPECT_STREQ(face->FilePath(), "DroidSans.ttf");
  EXPECT_EQ(face->Style(), FontStyle::Normal);
  // Two names lead to one family, while "serif" has none and does not fall back to the default.
  EXPECT_EQ(FindFamilyByName("Helvetica"), family);
  EXPECT_EQ(FindFamilyByName("serif"), nullptr);

  // Loading again must add nothing: id 1 is still the same face and id 2 stays unknown.
  LoadBuiltInFonts();
  EXPECT_EQ(gfx::font_host::DefaultTypefaceId(), 1u);
  EXPECT_EQ(FindFaceByUniqueId(1), face);
  EXPECT_EQ(FindFaceByUniqueId(2), nullptr);
  for (const char32_t character : std::u32string_view(U"Aéœ’°Ж←↑→↓")) EXPECT_TRUE(gfx::Font().HasGlyph(character));
}

TEST_F(FontProviderTest, AFamilyPrefersItalicToBoldAndEndsWithItsLastFace) {
  Ref<FontFace> bold = BareFace(FontStyle::Bold);
  FontFamily& family = *bold->Family();
  ASSERT_TRUE(AddFamilyName("Zeta", family) && AddFamilyName("alpha", family));
  EXPECT_EQ(FindBestFace(family), bold.get());

  // The italic face comes second and still replaces the bold one as the best match.
  Ref<FontFace> italic = BareFace(FontStyle::Italic, bold.get());
  EXPECT_EQ(FindBestFace(family), italic.get());

  // The italic face keeps the family alive. Once it goes too, both names disappear and the
  // reference to the family must no longer be used.
  bold = nullptr;
  EXPECT_EQ(FindFamilyByName("zeta"), &family);
  italic = nullptr;
  EXPECT_EQ(FindFamilyByName("zeta"), nullptr);
  EXPECT_EQ(FindFamilyByName("alpha"), nullptr);
}

TEST_F(FontProviderTest, StreamFacesServeAsFallbackWhileTheyLive) {
  LoadBuiltInFonts();
  // Taken after the built-in font is loaded, since that stays for the whole test.
  const host::PoolMark mark;
  gfx::Font font;
  for (int run = 0; run < 3; ++run) {
    // From the second run on, the font still has the id of a face released at the end of the run
    // before. It must then act like the default, which lacks this character.
    EXPECT_FALSE(font.HasGlyph(U'起'));
    EXPECT_TRUE(font.HasGlyph(U'A')) << "the id of a released face stands for the default";

    const Ref<FontFace> first = CreateTypefaceFromStream(StreamOver(japanese));
    const Ref<FontFace> second = CreateTypefaceFromStream(StreamOver(han));
    // Fallbacks are listed in the order of their creation.
    EXPECT_THAT(Fallbacks(), ElementsAre(first->UniqueId(), second->UniqueId()));
    EXPECT_NE(first->Family(), second->Family());
    font.typeface = first->UniqueId();
    for (const char32_t character : {U'부', U'起', U'A'}) EXPECT_TRUE(font.HasGlyph(character));
  }
  EXPECT_THAT(Fallbacks(), ElementsAre());
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

TEST_F(FontProviderTest, WhatIsNoFontGivesNoTypeface) {
  EXPECT_FALSE(CreateTypefaceFromStream(nullptr));
  EXPECT_FALSE(CreateTypefaceFromStream(StreamOver({})));
  // A font cut off after 300 bytes, and below it one that starts a byte too late, must be refused
  // without leaving a fallback behind.
  EXPECT_FALSE(CreateTypefaceFromStream(StreamOver(ByteView(latin).first(300))));
  EXPECT_FALSE(CreateTypefaceFromStream(StreamOver(ByteView(latin).subspan(1))));
  EXPECT_THAT(Fallbacks(), ElementsAre());
}

TEST_F(FontProviderTest, AFailedAllocationLeavesNoHalfMadeFace) {
  ForEachFailedAllocation([&] {
    const host::PoolMark mark;
    {
      // The inner block releases the face before the live blocks are counted, so a block left over
      // belongs to a half-made face or a leak.
      const Ref<FontFace> face = CreateTypefaceFromStream(StreamOver(latin));
      EXPECT_EQ(static_cast<bool>(face), !host::AllocationFailed());
      EXPECT_EQ(Fallbacks().size(), face ? 1u : 0u);
    }
    EXPECT_EQ(mark.LiveBlocks(), 0u);
  });
}

TEST_F(FontProviderTest, TheGlyphCacheKeepsToItsBudget) {
  const Ref<FontFace> face = CreateTypefaceFromStream(StreamOver(han));
  gfx::Bitmap screen = FilledBitmap(1, 1);
  const host::PoolMark mark;
  for (char32_t character = U'一'; character < U'一' + 800; ++character)
    gfx::Canvas(screen).DrawGlyph(character, {}, {.font = {face->UniqueId(), 120}});
  // At one byte a pixel, 800 squares of 120 by 120 would take 11,520,000 bytes. The limit of
  // 3,145,728 holds only if glyphs are dropped along the way.
  EXPECT_LT(mark.LiveBytes(), 3u << 20);
}

TEST_F(FontProviderTest, ReadsAFontStreamWhollyOrNotAtAll) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  const Ref<gfx::Stream> stream = StreamOver(bytes);
  uint8_t buffer[2];
  EXPECT_EQ(gfx::ReadFontStream(*stream, 3, buffer), 2u);
  EXPECT_THAT(buffer, ElementsAre(4, 5));
  // One byte is left at offset 4 but two are asked for, so the count is 0 and not 1.
  EXPECT_EQ(gfx::ReadFontStream(*stream, 4, buffer), 0u);
  EXPECT_EQ(gfx::ReadFontStream(*stream, 9, buffer), 0u);
}

}  // namespace
