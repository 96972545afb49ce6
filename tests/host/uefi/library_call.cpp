// An operating system respects the red zone and gives FS a base, so on the host the guard has nothing to do.
#include "platform/library_call.h"

LibraryCall::LibraryCall() = default;
LibraryCall::~LibraryCall() = default;
