// Child processes for the test runner and for tests that boot more than once.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace host {

// Runs `body`, which says whether it passed, in a copy of this process.
pid_t StartChild(const std::function<bool()>& body);
// Judges a status from wait(). A child that ended before its body did has not passed.
bool ChildPassed(int status);
// The whole content of a file that a child wrote.
std::string ReadAndClose(int file);
// Prints the blocks that nothing refers to any more, and says whether there are any.
bool ReportLeaks();

}  // namespace host
