// The input is a 16-bit length, that many bytes of IFR, and setup data whose pages are linked to that IFR.
#include "forms/records/setup_data.h"
#include "tests/fuzz/forms_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool started = (host::PowerOn(), true);
  ByteReader in({data, size});
  const ByteView opcodes = in.Take(in.Read<uint16_t>());
  if (!EFI_ERROR(SetSetupData(in.TakeRest())) && !EFI_ERROR(IndexSetupData())) ExerciseForms(opcodes);
  return 0;
}
