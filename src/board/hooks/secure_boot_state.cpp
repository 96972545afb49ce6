// What the secure-boot pages show of each key store: empty, holding keys, the factory keys, or the board maker's own.
#include "board/hooks/secure_boot_state.h"

#include "board/hooks/board_hooks.h"
#include "board/info/vendor_variables.h"
#include "forms/config/browser_data.h"
#include "forms/questions/driver_call.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/build_settings.h"
#include "platform/efi/system.h"
#include "platform/partners/hash.h"
#include "platform/protocol.h"

namespace {

constexpr EFI_GUID kImageSecurityDatabaseGuid = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
constexpr CHAR16 kSecureVarPresentName[] = u"SecureVarPresent";

constexpr EFI_GUID kCertX509Sha256 = "3BD2A492-96C0-4079-B420-FCF98EF103ED"_guid;
constexpr EFI_GUID kCertX509Sha384 = "7076876E-80C2-4EE6-AAD2-28B349A6865B"_guid;
constexpr EFI_GUID kCertX509Sha512 = "446DBF63-2502-4CDA-BCFA-2465D2B0FE9D"_guid;
constexpr EFI_GUID kCertSha256 = "C1C41626-504C-4092-ACA9-41F936934328"_guid;
constexpr EFI_GUID kCertX509 = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;
constexpr EFI_GUID kCertRsa2048 = "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid;
constexpr EFI_GUID kCertRsa2048Sha256 = "E2B36190-879B-4A3D-AD8D-F2E7BBA32784"_guid;
constexpr EFI_GUID kCertRsa2048Sha1 = "67F8444F-8743-48F1-A328-1EAAB8736080"_guid;
constexpr EFI_GUID kCertOther = "452E8CED-DFFF-4B8C-AE01-5118862E682C"_guid;
constexpr EFI_GUID kAcceptedTypes[] = {kCertX509Sha256, kCertX509Sha384,    kCertX509Sha512,  kCertSha256, kCertX509,
                                       kCertRsa2048,    kCertRsa2048Sha256, kCertRsa2048Sha1, kCertOther};

constexpr size_t kMostKeyBytes = 0x20000;
constexpr size_t kSmallestList = 45;
constexpr size_t kSmallestCertificateList = 76;
constexpr size_t kOwnerSize = sizeof(EFI_GUID);

enum KeyState : uint8_t { kAbsent, kPresent, kFactoryKeys, kFactoryKeysAndMore, kBoardKeys };

struct KeyStore {
  const CHAR16* name;
  const EFI_GUID& guid;
  const CHAR16* defaultName;
};
constexpr KeyStore kKeyStores[kKeyStoreCount] = {
    {u"dbx", kImageSecurityDatabaseGuid, u"dbxDefault"}, {u"dbt", kImageSecurityDatabaseGuid, u"dbtDefault"},
    {u"dbr", kImageSecurityDatabaseGuid, u"dbrDefault"}, {u"db", kImageSecurityDatabaseGuid, u"dbDefault"},
    {u"KEK", kGlobalVariableGuid, u"KEKDefault"},        {u"PK", kGlobalVariableGuid, u"PKDefault"},
};

constexpr const CHAR16* kModeVariables[] = {u"SetupMode", u"SecureBoot", u"VendorKeys", u"AuditMode", u"DeployedMode"};

PlatformHashProtocol* gHash = nullptr;

bool IsAccepted(const EFI_GUID& type) { return std::ranges::find(kAcceptedTypes, type) != std::end(kAcceptedTypes); }

// Each list of the chain in turn, as long as its size lies within `smallest` and the most a key store may hold and the
// list fits in what is left. `visit` returns true to stop.
template <class Visit>
void WalkLists(ByteView data, size_t smallest, Visit visit) {
  for (size_t offset = 0;;) {
    const auto header = ReadAt<EFI_SIGNATURE_LIST>(data, offset);
    if (!header || header->SignatureListSize < smallest || header->SignatureListSize > kMostKeyBytes ||
        !FitsIn(offset, header->SignatureListSize, data.size()))
      return;
    if (visit(offset, *header)) return;
    offset += header->SignatureListSize;
  }
}

bool HoldsAtAnyListStart(ByteView key, ByteView factory) {
  bool found = false;
  WalkLists(key, kSmallestList, [&](size_t offset, const EFI_SIGNATURE_LIST&) {
    found = FitsIn(offset, factory.size(), key.size()) && SameBytes(key.subspan(offset, factory.size()), factory);
    return found;
  });
  return found;
}

bool IsBoardCertificate(ByteView data) {
  uint8_t digest[kSha256Size] = {};
  const uint8_t* pieces[] = {data.data()};
  const UINTN lengths[] = {data.size()};
  if (EFI_ERROR(gHash->Hash(gHash, &kHashAlgorithmSha256, 1, pieces, lengths, digest))) return false;
  return std::ranges::any_of(kBoardCertificateDigests, [&](const auto& known) {
    return SameBytes(ViewBytes(known, sizeof(known)), ViewBytes(digest, sizeof(digest)));
  });
}

// The first signature of each X.509 or RSA-2048 list.
bool HoldsBoardCertificate(ByteView key) {
  if (!gHash) gHash = LocateProtocol<PlatformHashProtocol>();
  if (!gHash) return false;
  bool found = false;
  WalkLists(key, kSmallestCertificateList, [&](size_t offset, const EFI_SIGNATURE_LIST& list) {
    if (list.SignatureType != kCertX509 && list.SignatureType != kCertRsa2048) return false;
    const size_t start = offset + sizeof(EFI_SIGNATURE_LIST) + list.SignatureHeaderSize + kOwnerSize;
    if (list.SignatureSize <= kOwnerSize ||
        !FitsIn(start - offset, list.SignatureSize - kOwnerSize, list.SignatureListSize))
      return false;
    found = IsBoardCertificate(key.subspan(start, list.SignatureSize - kOwnerSize));
    return found;
  });
  return found;
}

// The default, unless it is larger than the key.
VariableData ReadFactoryKeys(const KeyStore& store, size_t keySize) {
  VariableData factory;
  factory.buffer = PoolArray<uint8_t>(keySize + 1);
  factory.size = keySize;
  if (!factory.buffer || EFI_ERROR(gRT->GetVariable(store.defaultName, &kGlobalVariableGuid, nullptr, &factory.size,
                                                    factory.buffer.get())))
    return {};
  return factory;
}

}  // namespace

[[nodiscard]] EFI_STATUS CountSignatureListEntries(const void* data, UINTN size, UINTN* count) {
  if (!data || size == 0 || size > kMostKeyBytes) return EFI_SECURITY_VIOLATION;
  const ByteView bytes = ViewBytes(data, size);
  UINTN signatures = 0;
  bool accepted = false;
  for (size_t offset = 0; offset < size;) {
    const auto list = ReadAt<EFI_SIGNATURE_LIST>(bytes, offset);
    if (!list) return EFI_SECURITY_VIOLATION;
    if (!FitsIn(offset, list->SignatureListSize, size)) {
      if (!accepted) return EFI_SECURITY_VIOLATION;
      break;
    }
    if (!IsAccepted(list->SignatureType) || list->SignatureListSize < kSmallestList ||
        list->SignatureListSize > kMostKeyBytes || list->SignatureHeaderSize != 0 || list->SignatureSize == 0)
      return EFI_SECURITY_VIOLATION;
    signatures += (list->SignatureListSize - sizeof(EFI_SIGNATURE_LIST)) / list->SignatureSize;
    accepted = true;
    offset += list->SignatureListSize;
  }
  if (count) *count = signatures;
  return EFI_SUCCESS;
}

void MirrorSecureBootState() {
  const DriverCallScope browserAnswers;
  if (const VariableData present = ReadVariableAlloc(kSecureVarPresentName, kSecureBootVariablesGuid))
    LogIfFailed(SetBrowserData(present.Bytes(), &kSecureBootVariablesGuid, kSecureVarPresentName), u"SetBrowserData");
  // One that cannot be read keeps what the pages show.
  for (const CHAR16* name : kModeVariables) {
    if (const std::optional<uint8_t> mode = ReadVariableAs<uint8_t>(name, kGlobalVariableGuid))
      LogIfFailed(SetBrowserData(BytesOf(*mode), &kGlobalVariableGuid, name), u"SetBrowserData");
  }
}

void UpdateSecureVarPresent() {
  uint8_t states[kKeyStoreCount] = {};
  for (size_t index = 0; index < kKeyStoreCount; ++index) {
    const KeyStore& store = kKeyStores[index];
    UINTN size = 0;
    if (gRT->GetVariable(store.name, &store.guid, nullptr, &size, nullptr) != EFI_BUFFER_TOO_SMALL) continue;
    states[index] = kPresent;
    const VariableData key = ReadVariableAlloc(store.name, store.guid);
    if (!key) continue;
    // A damaged store leaves the pages as they were.
    if (EFI_ERROR(CountSignatureListEntries(key.buffer.get(), key.size, nullptr))) return;
    if (const VariableData factory = ReadFactoryKeys(store, key.size);
        factory && HoldsAtAnyListStart(key.Bytes(), factory.Bytes()))
      states[index] = factory.size == key.size ? kFactoryKeys : kFactoryKeysAndMore;
    if (HoldsBoardCertificate(key.Bytes())) states[index] = kBoardKeys;
  }
  LogIfFailed(WriteVariable(kSecureVarPresentName, kSecureBootVariablesGuid, kVolatileBootVariable, BytesOf(states)),
              u"Writing \"SecureVarPresent\"");
  MirrorSecureBootState();
}
