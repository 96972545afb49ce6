// A download holds its body once. Its time on the host is shown beside it; that it grows in proportion to the size is
// measured on the board, over a real network (download_vm_bench.py), where the host's caches do not decide it.
#include <malloc.h>

#include "tests/bench/bench.h"
#include "tests/host/support/fake_network.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/run.h"
#include "update/net/http_client.h"

namespace {

constexpr size_t kSmall = 4 << 20;
constexpr size_t kLarge = 16 << 20;
constexpr double kMaxCopies = 1.01;
constexpr int kRounds = 6;
constexpr int kHeapToKeep = 64 << 20;

struct Download {
  double seconds;
  double copies;
};

Download Measure(size_t size) {
  host::Network network;
  KovaHttpProtocol& http = *gNetworkProtocols.http;
  KovaDownloadProtocol& download = *gNetworkProtocols.download;
  HttpContext* context = nullptr;
  if (EFI_ERROR(http.HTTPInit(&http, &context, {10, 0, 2, 15}, {255, 255, 255, 0})) ||
      EFI_ERROR(http.HTTPConnect(&http, network.Handle(), nullptr, context))) {
    host::Fail("no connection");
  }
  download.context = context;
  Download result{};
  const auto fetch = [&] {
    // The server's body is made as it is sent, so that the timing is the client's.
    network.tcp->toDeliver.push_back("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
    network.tcp->fillerToDeliver = size;
    context->file.reset();
    const host::PoolMark mark;
    if (EFI_ERROR(download.Download_File(&download, "update.kova.test", "/big.bin", 0, 0, nullptr, nullptr)) ||
        context->fileSize != size) {
      host::Fail("the download failed");
    }
    result.copies = static_cast<double>(mark.LiveBytes()) / size;
  };
  result.seconds = bench::Seconds(fetch);
  IgnoreStatus(http.HTTP_Disconnect(&http, context), "the test judges what follows, not this status");
  return result;
}

}  // namespace

int main() {
  mallopt(M_TRIM_THRESHOLD, kHeapToKeep);
  mallopt(M_MMAP_THRESHOLD, kHeapToKeep);
  host::PowerOn();
  host::SetTimeLimit(std::chrono::hours(1000));
  IgnoreStatus(InstallNetworkProtocols(), "the test judges what follows, not this status");
  Download small = Measure(kSmall);
  Download large = Measure(kLarge);
  for (int round = 1; round < kRounds; ++round) {
    small.seconds = std::min(small.seconds, Measure(kSmall).seconds);
    large.seconds = std::min(large.seconds, Measure(kLarge).seconds);
  }
  bench::Report("Download 16 MB over HTTP", large.seconds * 1000, "ms");
  bench::Report("The same against 4 MB, on the host", large.seconds / small.seconds, "times");
  bench::Report("Copies of a 16 MB body held after its download", large.copies, "copies", kMaxCopies);
}
