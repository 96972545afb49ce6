/*
 * Looks up one variable in store images put together byte by byte and checks which record is
 * found. NvarInitStore accepts an image and NvarGetVariable searches it by name and GUID,
 * following links from an old version to newer ones. Sound images have to give the newest sound
 * data, and damaged records must never be read. Most damaged images are made by changing one byte
 * of a sound record.
 */
#include "forms/variables/nvar.h"

#include <gtest/gtest.h>

#include "tests/host/support/nvar_builder.h"

namespace {

using host::Bytes;
using Record = TestNvarRecord;

constexpr EFI_GUID kGuid = "01020304-0506-4708-890A-0B0C0D0E0F10"_guid;
// This differs from the other GUID in its first digit alone, so a partial comparison would mix
// them up.
constexpr EFI_GUID kOtherGuid = "F1020304-0506-4708-890A-0B0C0D0E0F10"_guid;
constexpr uint8_t kPlain = Record::kValid | Record::kInlineGuid;
// Such a record has neither name nor GUID of its own, so it can be reached just through the link
// of an older version.
constexpr uint8_t kNewer = Record::kValid | Record::kDataOnly;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) host::Append(bytes, part);
  return bytes;
}

// The default for next stands for the end of the chain: no newer version follows.
Bytes SetupRecord(Bytes data, uint8_t flags = kPlain, uint32_t next = 0xFFFFFF) {
  return Record{u"Setup", kGuid, data, flags, next}.Bytes();
}

// A negative position counts from the end, so -1 is the last byte.
Bytes With(Bytes bytes, ptrdiff_t position, uint8_t value) {
  (position < 0 ? bytes.end() : bytes.begin())[position] = value;
  return bytes;
}

std::optional<Bytes> FindSetup(const Bytes& image) {
  const auto data = NvarGetVariable(u"Setup", kGuid, NvarInitStore(image));
  return data ? std::optional(Bytes(data->begin(), data->end())) : std::nullopt;
}

// The name starts with "Setup", so a search that compares prefixes would wrongly stop here and
// return 9.
const Bytes kOther = Record{u"SetupX", kGuid, {9}}.Bytes();

TEST(Nvar, FindsAVariableInEveryFormOfRecord) {
  // Links count from the start of the record that holds them. A record with one data byte is size
  // long, so one with two is size + 1, and that is the link to a record right behind it.
  const uint32_t size = SetupRecord({1}).size();
  const Bytes newer = SetupRecord({2, 3}, kNewer);
  const uint32_t newerSize = SetupRecord({4}, kNewer).size();
  const struct {
    const char* what;
    Bytes image;
  } cases[] = {
      {"behind others", Join({kOther, Record{u"Setup", kOtherGuid, {9}}.Bytes(), SetupRecord({2, 3})})},
      {"ASCII name", SetupRecord({2, 3}, kPlain | Record::kAscii)},
      {"GUID in the table", Join({Record{u"Setup", {}, {2, 3}, Record::kValid, 0xFFFFFF, 1}.Bytes(),
                                  host::ToBytes(kGuid), host::ToBytes(kOtherGuid)})},
      {"checksum", SetupRecord({2, 3}, kPlain | Record::kExtended)},
      {"newer version", Join({SetupRecord({1}, kPlain, size + kOther.size()), kOther, newer})},
      {"newer version is broken", Join({SetupRecord({2, 3}, kPlain, size + 1), With(SetupRecord({7}), 0, 'X')})},
      {"third version", Join({SetupRecord({1}, kPlain, size), SetupRecord({4}, kNewer, newerSize), newer})},
      {"third version is broken",
       Join({SetupRecord({1}, kPlain, size), SetupRecord({2, 3}, kNewer, newer.size()), With(newer, 0, 'X')})},
      {"behind a deleted one",
       Join({With(SetupRecord({1}, Record::kInlineGuid | Record::kExtended), -3, 0), SetupRecord({2, 3})})},
      {"behind a broken one", Join({kOther, With(SetupRecord({1}), 0, 'X'), SetupRecord({2, 3})})},
  };
  // The right answer is 2, 3 in each image, while records that must be passed over hold other
  // data.
  for (const auto& test : cases) EXPECT_EQ(FindSetup(test.image), Bytes({2, 3})) << test.what;
}

TEST(Nvar, NeverReadsAnUnsoundRecord) {
  const Bytes extended = SetupRecord({1}, Record::kInlineGuid | Record::kExtended | Record::kValid);
  // Clearing this byte turns the checksum off. The assertion shows that the record is still found,
  // so the two cases with a wrong extended header fail because of that header and not because of
  // the sum.
  const Bytes unsummed = With(extended, -4, 0);
  ASSERT_TRUE(FindSetup(unsummed));
  const struct {
    const char* what;
    Bytes record;
  } cases[] = {
      {"signature", With(SetupRecord({1}), 3, 'X')},
      {"erased", With(SetupRecord({1}), 9, 0xFF)},
      {"size past the store", With(SetupRecord({1}), 5, 1)},
      {"size of the header only", With(SetupRecord({1}), 4, 10)},
      {"next inside the record", SetupRecord({1}, kPlain, 4)},
      {"next past the store", SetupRecord({1}, kPlain, 500)},
      {"checksum", With(extended, -5, 2)},
      {"extended header larger than the record", With(unsummed, -1, 1)},
      {"extended header over the name", With(unsummed, -2, 8)},
      {"name without an end", With(SetupRecord({}), -1, 1)},
      {"GUID index outside the store", Record{u"Setup", {}, {1}, Record::kValid, 0xFFFFFF, 200}.Bytes()},
  };
  for (const auto& test : cases) {
    // The damaged record stands second, behind a sound one, because a damaged first record would
    // already make the store as a whole unusable.
    const Bytes image = Join({kOther, test.record});
    EXPECT_FALSE(NvarIsValidRecord(kOther.size(), NvarInitStore(image))) << test.what;
    EXPECT_EQ(FindSetup(image), std::nullopt) << test.what;
  }
  EXPECT_EQ(FindSetup(Join({With(kOther, 0, 'X'), SetupRecord({1})})), std::nullopt)
      << "a store starts with a sound record";
}

}  // namespace
