// The input is an HTTP reply, cut into segments at the places its first byte chooses.
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/http_response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  host::ForgetStatusCodes();  // the reader reports what it refuses, and a long run would keep it all
  const size_t piece = size ? data[0] % 64 + 1 : 1;
  HttpResponseReader reader(1 << 20);
  for (size_t at = 0; at < size; at += piece) {
    reader.Feed({data + at, std::min(piece, size - at)});
    if (reader.Total() >= 0 && reader.Received() > static_cast<size_t>(reader.Total())) host::Fail("past the length");
  }
  size_t bodySize = 0;
  const PoolPtr<uint8_t[]> body = reader.TakeBody(bodySize);
  if (body && (bodySize == 0 || bodySize != static_cast<size_t>(reader.Total()))) host::Fail("a body of another size");
  if (!body && reader.State() == HttpResponseReader::Progress::Complete) host::Fail("complete without a body");
  return 0;
}
