#include <algorithm>
#include <cstddef>

// FreeType sorts only short tables, such as the directory of a packed font, so an insertion sort does.
extern "C" void qsort(void* items, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  char* const first = static_cast<char*>(items);
  for (size_t sorted = 1; sorted < count; ++sorted)
    for (char* item = first + sorted * size; item != first && compare(item - size, item) > 0; item -= size)
      std::swap_ranges(item - size, item, item);
}
