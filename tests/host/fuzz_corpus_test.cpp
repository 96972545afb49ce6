// Gives each fuzz target the inputs of its corpus, one after the other as the fuzzer does.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>

#include "tests/host/uefi/data.h"

namespace {

// The corpus, and the seeds that the build made for it.
[[maybe_unused]] void Replay(const char* name, int (*target)(const uint8_t*, size_t)) {
  std::set<std::filesystem::path> inputs;
  for (const char* folder : {FUZZ_CORPUS_FOLDER, FUZZ_SEEDS_FOLDER}) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    if (!std::filesystem::is_directory(path)) continue;
    for (const std::filesystem::directory_entry& input : std::filesystem::directory_iterator(path)) {
      inputs.insert(input.path());
    }
  }
  ASSERT_FALSE(inputs.empty());
  for (const std::filesystem::path& path : inputs) {
    std::cout << path.filename() << std::endl;  // the last one named is the one that crashed
    const host::Bytes input = host::ReadHostFile(path);
    target(input.data(), input.size());
  }
}

}  // namespace

#define FUZZ_TARGET(name)                             \
  extern "C" int fuzz_##name(const uint8_t*, size_t); \
  TEST(FuzzCorpus, name) { Replay(#name, fuzz_##name); }
#include "fuzz_targets.inc"
