// The input is the opcodes of another driver's forms package.
#include "tests/fuzz/forms_exercise.h"
#include "tools/setup_data/board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool started = (host::PowerOn(), setup_data::Install(setup_data::BoardContent()), true);
  ExerciseForms({data, size});
  return 0;
}
