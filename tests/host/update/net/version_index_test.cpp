#include "update/net/version_index.h"

#include <string>

#include "tests/host/support/firmware_fixture.h"

namespace {

class VersionIndexTest : public FirmwareTest {};

std::string Entry(const std::string& version, const std::string& path, const std::string& date = "8/6/2018") {
  return "<entry>\r\n<version>" + version + "\r\n<release-date>" + date + "\r\n<path>" + path + "\r\n</entry>\r\n";
}

std::u16string Text(const CHAR16* text) { return text ? std::u16string(text) : u"<null>"; }

TEST_F(VersionIndexTest, TheNewestCompleteEntryGivesEveryField) {
  const std::string text =
      Entry("300", "/pub/A/one.zip") + Entry("410", "/pub/B/two.zip", "1/2/2019") + Entry("405", "/pub/C/three.zip");
  VersionIndex index;
  ASSERT_EQ(AnalyzeIdx(text, index), EFI_SUCCESS);
  EXPECT_EQ(index.count, 3);
  EXPECT_EQ(index.result.version, 410u);
  EXPECT_EQ(Text(index.result.romPath), u"/pub/B");
  EXPECT_EQ(Text(index.result.romName), u"two.zip");
  EXPECT_EQ(index.result.day, 1);
  EXPECT_EQ(index.result.month, 2);
  EXPECT_EQ(index.result.year, 19);
}

TEST_F(VersionIndexTest, OfEqualVersionsTheLaterWins) {
  VersionIndex index;
  ASSERT_EQ(AnalyzeIdx(Entry("219", "/a/first.zip") + Entry("219", "/b/second.zip"), index), EFI_SUCCESS);
  EXPECT_EQ(Text(index.result.romName), u"second.zip");
}

TEST_F(VersionIndexTest, ValuesAndPathsAreReadAsTheServerWritesThem) {
  struct Case {
    std::string text;
    uint64_t version;
    std::u16string path, name;
  };
  const Case cases[] = {
      {"<version>\t\t0219\r\n<release-date>8/6/2018\r\n<path>/pub/x/y/NAME.zip\r\n", 219, u"/pub/x/y", u"NAME.zip"},
      {"<version>5\n<release-date>1/1/2020\n<path>/pub/x/y/NAME.zip\n", 5, u"/pub/x/y", u"NAME.zip"},
      {"<version>5\n<release-date>1/1/2020\n<path>  \\pub\\KOVA\\B.zip\r\n", 5, u"\\pub\\KOVA", u"B.zip"},
      {"<version>5<release-date>1/1/2020<path>/x.zip", 5, u"", u"x.zip"},  // ends at the text's end
      {"<version>5\n<release-date>1/1/2020\n<path>/caf\xE9/\xE9t\xE9.zip\n", 5, u"/caf\u00E9", u"\u00E9t\u00E9.zip"},
  };
  for (const Case& test : cases) {
    VersionIndex index;
    ASSERT_EQ(AnalyzeIdx(test.text, index), EFI_SUCCESS) << test.text;
    EXPECT_EQ(index.result.version, test.version);
    EXPECT_EQ(Text(index.result.romPath), test.path);
    EXPECT_EQ(Text(index.result.romName), test.name);
  }
  VersionIndex index;
  ASSERT_EQ(AnalyzeIdx(Entry("1", "/a/b.zip", "8/6/2018"), index), EFI_SUCCESS);
  EXPECT_EQ(index.result.day, 8);
  EXPECT_EQ(index.result.month, 6);
  EXPECT_EQ(index.result.year, 18);
}

TEST_F(VersionIndexTest, OnlyTwentyEntriesAreRead) {
  std::string text;
  for (int entry = 1; entry <= 25; ++entry)
    text += Entry(std::to_string(entry), "/p/" + std::to_string(entry) + ".zip");
  VersionIndex index;
  ASSERT_EQ(AnalyzeIdx(text, index), EFI_SUCCESS);
  EXPECT_EQ(index.count, 20);
  EXPECT_EQ(index.result.version, 20u);
  EXPECT_EQ(Text(index.result.romName), u"20.zip");
}

TEST_F(VersionIndexTest, AnIncompleteEntryIsNeverOffered) {
  VersionIndex index;
  // The newest entry lacks its path, or has one without a separator or a name: the older one is offered.
  for (const std::string& newest :
       {std::string("<version>999\r\n<release-date>1/1/2030\r\n"), Entry("999", "nothing-here"),
        Entry("999", "/pub/dir/"), Entry("999", std::string("/pub/B/\0\0x.zip", 14))}) {
    ASSERT_EQ(AnalyzeIdx(Entry("300", "/pub/A/old.zip") + newest, index), EFI_SUCCESS) << newest;
    EXPECT_EQ(index.result.version, 300u);
    EXPECT_EQ(Text(index.result.romName), u"old.zip");
  }
  for (const std::string& text : {std::string(), std::string("<html>404</html>"), Entry("1", "none"),
                                  std::string("<version>7\n<path>/a/b.zip\n")}) {
    EXPECT_EQ(AnalyzeIdx(text, index), EFI_NOT_FOUND) << text;
    EXPECT_EQ(index.result.romName, nullptr);
    EXPECT_EQ(index.result.version, 0u);
  }
}

TEST_F(VersionIndexTest, TheTextEndsAtItsSize) {
  const std::string text = Entry("300", "/pub/A/old.zip") + Entry("400", "/pub/B/new.zip");
  VersionIndex index;
  ASSERT_EQ(AnalyzeIdx(std::string_view(text).substr(0, text.size() / 2 + 20), index), EFI_SUCCESS);
  EXPECT_EQ(index.result.version, 300u);
}

TEST_F(VersionIndexTest, RunningOutOfMemoryIsReported) {
  ForEachFailedAllocation([] {
    VersionIndex index;
    const EFI_STATUS status = AnalyzeIdx(Entry("300", "/pub/A/old.zip"), index);
    EXPECT_TRUE(status == EFI_SUCCESS || status == EFI_OUT_OF_RESOURCES);
    if (status == EFI_SUCCESS) {
      EXPECT_EQ(Text(index.result.romName), u"old.zip");
    }
  });
}

}  // namespace
