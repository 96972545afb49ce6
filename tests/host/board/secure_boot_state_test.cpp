// What the secure-boot pages learn of the six key stores.
#include "board/hooks/secure_boot_state.h"

#include <cstdio>

#include "board/hooks/board_hooks.h"
#include "engine/browser/form_browser.h"
#include "forms/questions/driver_call.h"
#include "platform/partners/hash.h"
#include "platform/protocol.h"
#include "tests/host/board/board_test.h"
#include "virtual-board/stand_ins.h"

namespace {

constexpr EFI_GUID kDatabaseGuid = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
constexpr EFI_GUID kPresentGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
constexpr EFI_GUID kX509 = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;
constexpr EFI_GUID kSha256 = "C1C41626-504C-4092-ACA9-41F936934328"_guid;
constexpr EFI_GUID kOwner = "11111111-2222-4333-8444-555555555555"_guid;

// Lets a test make the list header disagree with the bytes that follow it. The overrides change
// header fields but add or remove no data.
struct ListShape {
  EFI_GUID type = kSha256;
  uint32_t headerSize = 0;
  std::optional<uint32_t> signatureSize;  // the real one when absent
  std::optional<uint32_t> listSize;
};

// One list of signatures of equal size, each its owner and `data`.
host::Bytes List(std::vector<std::string> signatures, const ListShape& shape = {}) {
  // A signature is a 16-byte owner and its data, so a 32-byte hash takes 48 bytes, and a list of
  // one hash takes 28 + 48 = 76. An empty list still claims the size of a hash signature. The size
  // of the first string stands for the rest, so the strings must be equally long.
  const uint32_t each = sizeof(EFI_GUID) + (signatures.empty() ? 32 : signatures[0].size());
  EFI_SIGNATURE_LIST header{shape.type, 0, shape.headerSize, shape.signatureSize.value_or(each)};
  // Counted from the real signature size even where signatureSize is overridden, so one field can
  // lie while the other stays true.
  header.SignatureListSize = shape.listSize.value_or(sizeof(header) + each * signatures.size());
  host::Bytes bytes = host::ToBytes(header);
  for (const std::string& data : signatures) {
    const host::Bytes owner = host::ToBytes(kOwner);
    bytes.insert(bytes.end(), owner.begin(), owner.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  return bytes;
}

// Puts lists end to end, which is how a key store holds more than one.
host::Bytes operator+(host::Bytes a, const host::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kHash(32, 'h');
const std::string kOtherHash(32, 'o');
const std::string kBoardCertificate = "KOVA virtual board certificate, number 2";

std::optional<host::Bytes> Present() { return host::StoredVariable(u"SecureVarPresent", kPresentGuid); }

using SecureBootStateTest = FirmwareTest;

// A last list that has its whole header but is cut short ends the count without an error, provided
// a sound list came before it. A rest too short for a header fails the whole store.
TEST_F(SecureBootStateTest, CountsOnlySoundChainsOfKnownLists) {
  struct Case {
    const char* what;
    host::Bytes data;
    EFI_STATUS status;
    UINTN count = 0;
  };
  // The first list takes 28 + 3 * 48 = 172 bytes and the second 28 + 2 * 48 = 124. Cut to 60
  // bytes, as in a case below, not even the first list is complete.
  const host::Bytes two = List({kHash, kOtherHash, kHash}) + List({kOtherHash, kHash});
  const host::Bytes one = List({kHash});
  const Case cases[] = {
      {"3 and 2", two, EFI_SUCCESS, 5},
      {"a short tail after a list", one + host::Bytes(one.begin(), one.end() - 1), EFI_SUCCESS, 1},
      {"short from the start", host::Bytes(two.begin(), two.begin() + 60), EFI_SECURITY_VIOLATION},
      {"fewer bytes than a header", List({kHash}) + host::Bytes(10, 0), EFI_SECURITY_VIOLATION},
      {"header size 4", List({kHash}, {.headerSize = 4}), EFI_SECURITY_VIOLATION},
      {"unknown type", List({kHash}, {.type = kOwner}), EFI_SECURITY_VIOLATION},
      {"list below 45 bytes", List({}), EFI_SECURITY_VIOLATION},
      {"signature size 0", List({kHash}, {.signatureSize = 0}), EFI_SECURITY_VIOLATION},
      {"list above 128 KiB", List({kHash}, {.listSize = 0x20001}), EFI_SECURITY_VIOLATION},
      {"nothing", {}, EFI_SECURITY_VIOLATION},
  };
  for (const Case& test : cases) {
    // 99 is no expected count, so a success that leaves the count unwritten is noticed.
    UINTN count = 99;
    // data() of an empty vector may be null. A real address with size 0 tests the size by itself;
    // null has its own check below.
    const uint8_t none = 0;
    EXPECT_EQ(CountSignatureListEntries(test.data.empty() ? &none : test.data.data(), test.data.size(), &count),
              test.status)
        << test.what;
    if (test.status == EFI_SUCCESS) {
      EXPECT_EQ(count, test.count) << test.what;
    }
  }
  EXPECT_EQ(CountSignatureListEntries(nullptr, 100, nullptr), EFI_SECURITY_VIOLATION);
  // The buffer holds 296 bytes, so the size just above 128 KiB must be refused before anything
  // beyond them is read.
  EXPECT_EQ(CountSignatureListEntries(two.data(), 0x20001, nullptr), EFI_SECURITY_VIOLATION);
  // The count is optional: a caller that just wants the verdict passes null.
  EXPECT_EQ(CountSignatureListEntries(two.data(), two.size(), nullptr), EFI_SUCCESS);
}

TEST_F(SecureBootStateTest, TellsEachStoreEmptyFactoryExtendedOrTheBoardMakers) {
  ASSERT_EQ(vboard::InstallHashService(), EFI_SUCCESS);
  const host::Bytes factory = List({kHash});
  const host::Bytes boardList = List({kBoardCertificate + std::string(60, '.')}, {.type = kX509});
  host::StoreVariable(u"dbx", kDatabaseGuid, List({kOtherHash}));                 // present
  host::StoreVariable(u"dbxDefault", kGlobalVariableGuid, List({kHash, kHash}));  // longer than dbx: not read
  // Two copies against one in the default: the store begins with its whole default and goes on,
  // which gives 3, extended.
  host::StoreVariable(u"dbr", kDatabaseGuid, factory + factory);
  host::StoreVariable(u"dbrDefault", kGlobalVariableGuid, factory);
  // The certificate counts even where the store is its default, and only by its first signature's data.
  const host::Bytes certificate = List({kBoardCertificate}, {.type = kX509});
  host::StoreVariable(u"db", kDatabaseGuid, factory + certificate);
  host::StoreVariable(u"dbDefault", kGlobalVariableGuid, factory + certificate);
  // Byte for byte the same as its default, which gives 2.
  host::StoreVariable(u"KEK", kGlobalVariableGuid, factory);
  host::StoreVariable(u"KEKDefault", kGlobalVariableGuid, factory);
  host::StoreVariable(u"PK", kGlobalVariableGuid, boardList);  // more than the certificate: another digest
  host::StoreValue<uint8_t>(u"SetupMode", kGlobalVariableGuid, 1);

  UpdateSecureVarPresent();
  // The bytes stand for dbx, dbt, dbr, db, KEK and PK in that order. 0 is empty, 1 present, 2
  // equal to the default, 3 the default with more after it, and 4 the board maker's certificate.
  // Nothing was stored for dbt, hence its 0.
  EXPECT_EQ(Present(), (host::Bytes{1, 0, 3, 4, 2, 1}));
  // Without the non-volatile attribute the answer does not outlast a reset and has to be worked
  // out again on the next start.
  EXPECT_EQ(host::StoredAttributes(u"SecureVarPresent", kPresentGuid), EFI_VARIABLE_BOOTSERVICE_ACCESS);

  // A damaged store leaves the last answer as it was.
  host::StoreVariable(u"KEK", kGlobalVariableGuid, {});
  host::StoreVariable(u"dbt", kDatabaseGuid, List({kHash}, {.headerSize = 4}));
  UpdateSecureVarPresent();
  // KEK is gone, yet its byte still says 2: one store that cannot be parsed holds back the whole
  // answer, not just its own byte.
  EXPECT_EQ(Present(), (host::Bytes{1, 0, 3, 4, 2, 1}));
}

TEST_F(SecureBootStateTest, ListsThatLieAboutTheirSizesAreNotReadPastTheirEnd) {
  ASSERT_EQ(vboard::InstallHashService(), EFI_SUCCESS);
  // The certificate claims to be larger than its list; the default claims a place beyond the key.
  const host::Bytes certificate = List({kBoardCertificate}, {.type = kX509, .signatureSize = 4000});
  host::StoreVariable(u"db", kDatabaseGuid, certificate);
  // A signature size of 10 is less than the 16-byte owner, so taking the owner off it to get the
  // length of the data would go below zero.
  const host::Bytes tiny = List({std::string(60, 'x')}, {.type = kX509, .signatureSize = 10});
  host::StoreVariable(u"KEK", kGlobalVariableGuid, List({kHash}) + tiny);
  host::StoreVariable(u"KEKDefault", kGlobalVariableGuid, List({kHash}));
  // As long as its default but different in the first list, so it counts neither as the default
  // nor as an extension of it.
  host::StoreVariable(u"PK", kGlobalVariableGuid, List({kOtherHash}) + List({kHash}));
  host::StoreVariable(u"PKDefault", kGlobalVariableGuid, List({kHash}) + List({kHash}));

  UpdateSecureVarPresent();
  // db holds the board's certificate but counts as merely present, because its claimed 4000 bytes
  // do not fit the list. KEK still counts as extended, as its first list matches the default.
  EXPECT_EQ(Present(), (host::Bytes{0, 0, 0, 1, 3, 1}));
}

TEST_F(BoardTest, ThePagesShowTheNewStateAndTheModesAsStored) {
  EnterSetup();
  host::Install(&FormBrowser);
  InstallVendorSetupInterface();
  // Stored after setup was entered, like the two modes below. The pages can show these values just
  // if the update refreshes the cached copies as well as the store.
  host::StoreVariable(u"KEK", kGlobalVariableGuid, List({kHash}));
  host::StoreValue<uint8_t>(u"SetupMode", kGlobalVariableGuid, 1);
  host::StoreValue<uint8_t>(u"SecureBoot", kGlobalVariableGuid, 0);
  host::StoreVariable(u"AuditMode", kGlobalVariableGuid, {});
  UpdateSecureVarPresent();
  // The update must leave this flag as it found it, or later calls would still seem to come from
  // within a driver's call.
  EXPECT_FALSE(InDriverCall);

  VendorSetupProtocol& door = *FindVendorSetup();
  // Reads through the vendor setup interface, as a page's driver would, and not from the variable
  // store.
  const auto cached = [&](const CHAR16* name, const EFI_GUID& guid) {
    void* buffer = nullptr;
    uint64_t size = 0;
    EXPECT_EQ(door.GetVariableByName(name, &guid, &buffer, &size), EFI_SUCCESS);
    return host::CopyBytes(buffer, size);
  };
  EXPECT_EQ(cached(u"SecureVarPresent", kPresentGuid), (host::Bytes{0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(cached(u"SetupMode", kGlobalVariableGuid), host::Bytes{1});
  EXPECT_EQ(cached(u"SecureBoot", kGlobalVariableGuid), host::Bytes{0});
}

TEST_F(SecureBootStateTest, TheHashServiceGivesSha256) {
  ASSERT_EQ(vboard::InstallHashService(), EFI_SUCCESS);
  auto* hash = LocateProtocol<PlatformHashProtocol>();
  ASSERT_NE(hash, nullptr);
  const std::string long_(1000, 'a');
  // The lengths meet the edges of SHA-256 padding. 56 bytes, the end mark and the 8-byte length
  // make 65, one more than a 64-byte block, so a second block is needed. 1000 bytes run over many
  // blocks, and the empty text is padding alone.
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {long_, "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& [text, expected] : cases) {
    const uint8_t* pieces[] = {reinterpret_cast<const uint8_t*>(text.data())};
    const UINTN lengths[] = {text.size()};
    uint8_t digest[32];
    ASSERT_EQ(hash->Hash(hash, &kHashAlgorithmSha256, 1, pieces, lengths, digest), EFI_SUCCESS);
    std::string hex;
    for (const uint8_t byte : digest) {
      // Two hex digits and the terminating zero that snprintf writes.
      char two[3];
      std::snprintf(two, sizeof(two), "%02x", byte);
      hex += two;
    }
    EXPECT_EQ(hex, expected) << text.size();
  }
}

}  // namespace
