// What compiled C++ and the header-only standard library expect of a run time. There is no global operator new:
// a class that is made with `new` derives from PoolObject, and one that forgets to does not link.
#include <cstddef>

#include "platform/pool.h"

// A virtual destructor names these even when no object of its class is ever deleted.
void operator delete(void* object) noexcept {
  IgnoreStatus(PoolFree(object),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}
void operator delete(void* object, size_t) noexcept {
  IgnoreStatus(PoolFree(object),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

// Each of these means a fault in the program. The firmware's exception handler shows where.
extern "C" {
void abort() noexcept { __builtin_trap(); }
[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }
[[noreturn]] void __cxa_pure_virtual() { __builtin_trap(); }
}

void std::__throw_out_of_range_fmt(const char*, ...) { __builtin_trap(); }
