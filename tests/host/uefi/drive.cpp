/*
 * Emulates a FAT file system on top of Disk, with entries_ as a flat list of full paths instead of
 * a tree. The volume call opens the root, and further files are opened through a handle already
 * held: OnOpen resolves the name, finds or makes the entry and has an OpenFile added to open_. A
 * handle keeps the path and looks its entry up when needed, so handles on one file share its
 * content but not their position. The content of files is separate from the blocks that Disk
 * serves.
 */
#include "tests/host/uefi/drive.h"

#include <algorithm>

#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/run.h"

namespace host {
namespace {

constexpr uint64_t kRevision = 0x10000;
constexpr EFI_TIME kFileTime{2024, 1, 2, 3, 4, 6, 0, 0, 0, 0, 0};

std::u16string ParentOf(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }

std::u16string NameOf(const std::u16string& path) { return path.substr(path.rfind(u'\\') + 1); }

// The full path that `name` means when seen from `folder`; nothing for a name that FAT refuses.
// The firmware's FAT driver takes no longer path.
constexpr size_t kLongestPath = 260;

// Seen from "\EFI", the name "..\A.TXT" first goes back to the empty root path and then becomes
// "\A.TXT". A leading backslash starts at the root, empty parts and "." are skipped, and ".."
// above the root gives nothing.
std::optional<std::u16string> Resolve(std::u16string folder, std::u16string_view name) {
  if (name.find_first_of(u"\"*/:<>?|") != name.npos) return std::nullopt;
  if (name.starts_with(u'\\')) folder.clear();
  while (!name.empty()) {
    const std::u16string_view part = name.substr(0, name.find(u'\\'));
    name.remove_prefix(std::min(part.size() + 1, name.size()));
    if (part == u"..") {
      if (folder.empty()) return std::nullopt;
      folder = ParentOf(folder);
    } else if (!part.empty() && part != u".") {
      folder.append(u"\\").append(part);
    }
  }
  return folder;
}

// A record that starts with its size and ends in a text.
template <typename Record>
Bytes WithText(Record record, size_t textOffset, const std::u16string& text) {
  // Uses textOffset rather than sizeof, since the text begins at the record's last member. The
  // size counts the terminator too.
  record.Size = textOffset + ToBytes(text).size();
  Bytes bytes = CopyBytes(&record, textOffset);
  Append(bytes, ToBytes(text));
  return bytes;
}

}  // namespace

// Closing frees it, so the sanitizer sees any later use.
class Drive::OpenFile : public EFI_FILE_PROTOCOL {
 public:
  OpenFile(Drive& drive, const std::u16string& path, bool writable)
      : EFI_FILE_PROTOCOL{}, drive_(drive), path_(path), writable_(writable) {
    Revision = kRevision;
    Implement<&OpenFile::OnOpen>(Open);
    Implement<&OpenFile::OnClose>(Close);
    Implement<&OpenFile::OnDelete>(Delete);
    Implement<&OpenFile::OnRead>(Read);
    Implement<&OpenFile::OnWrite>(Write);
    Implement<&OpenFile::OnGetPosition>(GetPosition);
    Implement<&OpenFile::OnSetPosition>(SetPosition);
    Implement<&OpenFile::OnGetInfo>(GetInfo);
    Implement<&OpenFile::OnSetInfo>(SetInfo);
    Implement<&OpenFile::MayWrite>(Flush);
  }

 private:
  Entry& Target() {
    Entry* entry = drive_.Find(path_);
    // The lookup goes by path, so a handle left open on an entry that another handle deleted ends
    // up here.
    if (entry == nullptr) Fail("use of a file that was deleted");
    return *entry;
  }

  static Bytes Describe(const Entry& entry, const std::u16string& name) {
    const uint64_t size = entry.content.size();
    const EFI_FILE_INFO info{0, size, size, kFileTime, kFileTime, kFileTime, entry.attributes, {}};
    return WithText(info, offsetof(EFI_FILE_INFO, FileName), name);
  }

  // Also serves as Flush, so flushing a handle that was opened only for reading gives
  // EFI_ACCESS_DENIED.
  EFI_STATUS MayWrite() {
    if (!drive_.media.MediaPresent) return EFI_NO_MEDIA;
    if (drive_.media.ReadOnly) return EFI_WRITE_PROTECTED;
    return writable_ ? EFI_SUCCESS : EFI_ACCESS_DENIED;
  }

  EFI_STATUS Resize(uint64_t size) {
    Bytes& content = Target().content;
    // FreeSpace has already taken off this file's present content, so that is added back: with 100
    // bytes free, a file of 50 may grow to 150.
    if (size > content.size() + drive_.FreeSpace()) return EFI_VOLUME_FULL;
    content.resize(size);
    return EFI_SUCCESS;
  }

  EFI_STATUS OnOpen(EFI_FILE_PROTOCOL** file, const CHAR16* name, uint64_t mode, uint64_t attributes) {
    const bool writes = mode & EFI_FILE_MODE_WRITE;
    const bool creates = mode & EFI_FILE_MODE_CREATE;
    const std::optional<std::u16string> path = Resolve(path_, name);
    if (!path || !(mode & EFI_FILE_MODE_READ) || (creates && !writes)) return EFI_INVALID_PARAMETER;
    if (path->size() >= kLongestPath) return EFI_INVALID_PARAMETER;
    if (!drive_.media.MediaPresent) return EFI_NO_MEDIA;
    if (writes && drive_.media.ReadOnly) return EFI_WRITE_PROTECTED;
    if (const Entry* entry = drive_.Find(*path)) {
      // An existing entry is opened as it is, even with the create flag, and attributes is then
      // ignored.
      return writes && (entry->attributes & EFI_FILE_READ_ONLY) ? EFI_ACCESS_DENIED : drive_.Open(*entry, writes, file);
    }
    // Unlike AddFile, opening makes no folders on the way: the parent must be there.
    const Entry* parent = drive_.Find(ParentOf(*path));
    if (!creates || parent == nullptr || !parent->IsFolder()) return EFI_NOT_FOUND;
    return drive_.Open(drive_.Make(*path, attributes), writes, file);
  }

  EFI_STATUS OnClose() {
    // Destroys this very object, so nothing may touch a member afterwards.
    drive_.open_.remove_if([this](const OpenFile& file) { return &file == this; });
    return EFI_SUCCESS;
  }

  EFI_STATUS OnDelete() {
    const Entry* target = &Target();
    // The root and folders with children stay. The handle is closed in either case, and this local
    // flag outlives it for the return value.
    const bool deletes = !EFI_ERROR(MayWrite()) && !path_.empty() && drive_.Children(*target).empty();
    if (deletes) drive_.entries_.remove_if([&](const Entry& entry) { return &entry == target; });
    IgnoreStatus(OnClose(), "released on the way out: nothing is left to undo");
    return deletes ? EFI_SUCCESS : EFI_WARN_DELETE_FAILURE;
  }

  EFI_STATUS ReadFolder(UINTN* size, void* buffer) {
    std::vector<Bytes> listing;
    if (!path_.empty()) listing = {Describe(Target(), u"."), Describe(Target(), u"..")};
    for (const Entry* child : drive_.Children(Target())) listing.push_back(Describe(*child, NameOf(child->path)));
    // For a folder, position_ counts records, not bytes. Past the last one, the empty Bytes gives
    // size 0, which marks the end. A buffer that is too small leaves position_ alone, so the
    // caller can retry with the size it was told.
    const EFI_STATUS status = CopyOut(position_ < listing.size() ? listing[position_] : Bytes(), size, buffer);
    if (!EFI_ERROR(status)) ++position_;
    return status;
  }

  EFI_STATUS OnRead(UINTN* size, void* buffer) {
    if (!drive_.media.MediaPresent) return EFI_NO_MEDIA;
    if (Target().IsFolder()) return ReadFolder(size, buffer);
    const Bytes& content = Target().content;
    // OnSetPosition accepts a place beyond the end, and the subtraction below would wrap there.
    // Exactly at the end, the read succeeds with 0 bytes.
    if (position_ > content.size()) return EFI_DEVICE_ERROR;
    *size = std::min<UINTN>(*size, content.size() - position_);
    std::copy_n(content.begin() + position_, *size, static_cast<uint8_t*>(buffer));
    position_ += *size;
    return EFI_SUCCESS;
  }

  EFI_STATUS OnWrite(UINTN* size, const void* buffer) {
    EFI_STATUS status = Target().IsFolder() ? EFI_UNSUPPORTED : MayWrite();
    // The max keeps a write in the middle from cutting the file. With 10 bytes of content, 3 bytes
    // at position 4 leave 10, while 3 at position 12 give 15, with zeros at 10 and 11.
    if (!EFI_ERROR(status)) status = Resize(std::max<uint64_t>(Target().content.size(), position_ + *size));
    if (EFI_ERROR(status)) {
      *size = 0;
      return status;
    }
    std::copy_n(static_cast<const uint8_t*>(buffer), *size, Target().content.begin() + position_);
    position_ += *size;
    return EFI_SUCCESS;
  }

  EFI_STATUS OnGetPosition(uint64_t* position) {
    *position = position_;
    return Target().IsFolder() ? EFI_UNSUPPORTED : EFI_SUCCESS;
  }

  EFI_STATUS OnSetPosition(uint64_t position) {
    if (Target().IsFolder() && position != 0) return EFI_UNSUPPORTED;
    position_ = position == kEndOfFilePosition ? Target().content.size() : position;
    return EFI_SUCCESS;
  }

  EFI_STATUS OnGetInfo(const EFI_GUID* type, UINTN* size, void* buffer) {
    if (!drive_.media.MediaPresent) return EFI_NO_MEDIA;
    if (*type == EFI_FILE_INFO::kGuid) return CopyOut(Describe(Target(), NameOf(Target().path)), size, buffer);
    if (*type == EFI_FILE_SYSTEM_VOLUME_LABEL::kGuid) return CopyOut(ToBytes(drive_.label), size, buffer);
    if (*type != EFI_FILE_SYSTEM_INFO::kGuid) return EFI_UNSUPPORTED;
    const EFI_FILE_SYSTEM_INFO info{0, drive_.media.ReadOnly, drive_.capacity, drive_.FreeSpace(), kBlockSize, {}};
    return CopyOut(WithText(info, offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel), drive_.label), size, buffer);
  }

  // Changes the size and the attributes; it does not rename.
  EFI_STATUS OnSetInfo(const EFI_GUID* type, UINTN, const void* buffer) {
    if (*type != EFI_FILE_INFO::kGuid) return EFI_UNSUPPORTED;
    if (const EFI_STATUS status = MayWrite(); EFI_ERROR(status)) return status;
    const auto* info = static_cast<const EFI_FILE_INFO*>(buffer);
    // XOR leaves the bits that differ, so this refuses to turn a file into a folder or back.
    if ((info->Attribute ^ Target().attributes) & EFI_FILE_DIRECTORY) return EFI_ACCESS_DENIED;
    Target().attributes = info->Attribute;
    return Resize(info->FileSize);
  }

  Drive& drive_;
  std::u16string path_;
  bool writable_;
  uint64_t position_ = 0;
};

Drive::Drive(const DevicePath& path) : Disk(path), EFI_SIMPLE_FILE_SYSTEM_PROTOCOL{kRevision, nullptr} {
  Implement<&Drive::OnOpenVolume>(OpenVolume);
  device.Install<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(this);
}

// Defined here because destroying open_ needs the complete OpenFile, which the header only
// declares.
Drive::~Drive() = default;

void Drive::AddFile(const std::u16string& path, Bytes content) {
  // For an existing file, Make returns its entry, and only the content is replaced. value() throws
  // for a path that Resolve refuses.
  Make(Resolve(u"", path).value(), EFI_FILE_ARCHIVE).content = std::move(content);
}

void Drive::AddFolder(const std::u16string& path) { Make(Resolve(u"", path).value(), EFI_FILE_DIRECTORY); }

std::optional<Bytes> Drive::Content(const std::u16string& path) const {
  const Entry* entry = const_cast<Drive*>(this)->Find(Resolve(u"", path).value());
  return entry != nullptr && !entry->IsFolder() ? std::optional(entry->content) : std::nullopt;
}

std::vector<std::u16string> Drive::Files() const {
  std::vector<std::u16string> paths;
  for (const Entry& entry : entries_) {
    if (!entry.IsFolder()) paths.push_back(entry.path);
  }
  return paths;
}

Drive::Entry* Drive::Find(const std::u16string& path) {
  const std::u16string wanted = ToUpper(path);
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return ToUpper(entry.path) == wanted; });
  return found != entries_.end() ? &*found : nullptr;
}

Drive::Entry& Drive::Make(const std::u16string& path, uint64_t attributes) {
  if (Entry* existing = Find(path)) return *existing;
  // The recursion ends at the root, which is in entries_ from the start and which OnDelete refuses
  // to remove. The parent's stored spelling is used: making "\efi\A" when "\EFI" exists gives
  // "\EFI\A", and Children relies on that for its exact comparison. A list keeps the reference to
  // the parent valid during push_back.
  const Entry& parent = Make(ParentOf(path), EFI_FILE_DIRECTORY);
  entries_.push_back({parent.path + u'\\' + NameOf(path), attributes, {}});
  return entries_.back();
}

std::vector<const Drive::Entry*> Drive::Children(const Entry& folder) const {
  std::vector<const Entry*> children;
  for (const Entry& entry : entries_) {
    // ParentOf gives the empty path for the root itself, so the root must be kept out of its own
    // children.
    if (&entry != &folder && ParentOf(entry.path) == folder.path) children.push_back(&entry);
  }
  return children;
}

uint64_t Drive::FreeSpace() const {
  uint64_t free = capacity;
  // AddFile does not look at capacity, so the min holds the result at 0 instead of letting it
  // wrap.
  for (const Entry& entry : entries_) free -= std::min<uint64_t>(free, entry.content.size());
  return free;
}

EFI_STATUS Drive::Open(const Entry& entry, bool writable, EFI_FILE_PROTOCOL** file) {
  if (!media.MediaPresent) return EFI_NO_MEDIA;
  *file = &open_.emplace_back(*this, entry.path, writable);
  return EFI_SUCCESS;
}

}  // namespace host
