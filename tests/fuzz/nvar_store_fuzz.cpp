// The input is the image of a default store.
#include "forms/variables/nvar.h"
#include "tests/host/uefi/run.h"

namespace {

// An empty part passes whatever its pointers are, since it has no bytes to read.
void CheckInside(ByteView part, ByteView image) {
  if (!part.empty() && (part.begin() < image.begin() || part.end() > image.end())) host::Fail("it leaves the store");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView image(data, size);
  const NvarStore store = NvarInitStore(image);
  for (auto record = NvarFirstRecord(store); record; record = NvarNextRecord(*record, store)) {
    CheckInside(record->name, image);
    CheckInside(NvarGetData(*record, store), image);
    // The record's own GUID is passed, so that a differing GUID cannot be what decides the match.
    NvarMatchName(*record, u"Setup", record->guid);
  }
  return 0;
}
