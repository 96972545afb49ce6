#pragma once

#include <cstdint>

// Every call into a prebuilt static library (AGG, FreeType, libpng, zlib) runs under one of these.
//
// The libraries were built for an operating system. They keep data below the stack pointer, where a timer interrupt
// would overwrite it, and their stack protector reads FS:0x28. So for the guard's life interrupts are off and FS has a
// base. Keep that stretch short, and call no firmware service in it, because the services turn interrupts back on.
// (malloc and free may be called: they know about this.) Guards may nest.
class [[nodiscard]] LibraryCall {
 public:
  LibraryCall();
  LibraryCall(const LibraryCall&) = delete;
  ~LibraryCall();

 private:
  // The host's stand-in of the guard saves nothing.
  [[maybe_unused]] uint64_t flags_ = 0;
  [[maybe_unused]] uint64_t fsBase_ = 0;
};
