// On the host the libraries use the C library's heap, where the sanitizers see every block; nothing is kept back.
#include "platform/library_heap.h"

void ReleaseLibraryHeap() {}
