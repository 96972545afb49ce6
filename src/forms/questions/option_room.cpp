#include "forms/questions/option_room.h"

#include "forms/expression/condition_chain.h"
#include "forms/records/records.h"
#include "platform/bytes.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

// The END of the question's scope, and the zeros that end all IFR.
constexpr size_t kClosingSize = 2 * sizeof(IfrOpcode);

struct OpcodeCopy {
  const ControlRecord* owner;
  IfrOpcode* question;
  Vector<uint8_t> ifr;
};

// A copy stays even when its control gets another, as copies of that control may still point into it.
constinit Global<Vector<OpcodeCopy>> gCopies;

// Lists are generated again at each refresh, so a control that has a large enough copy keeps it.
IfrOpcode* ReuseCopy(const ControlRecord& control, size_t usedSize, size_t size) {
  for (OpcodeCopy& copy : *gCopies) {
    if (copy.owner != &control || copy.question != control.opcode || copy.ifr.size() < size) continue;
    std::fill(copy.ifr.begin() + usedSize, copy.ifr.end(), 0);
    return copy.question;
  }
  return nullptr;
}

}  // namespace

IfrOpcode* CopyOpcodeWithOptionRoom(UINTN optionCount, ControlRecord& control) {
  if (!control.opcode) return nullptr;
  const bool hasCondition = control.condition && control.condition < control.opcode;
  const uint8_t* start = OpcodeAddress(hasCondition ? control.condition : control.opcode);
  const size_t questionOffset = OpcodeAddress(control.opcode) - start;
  const ByteView used(start, questionOffset + control.opcode->Length);
  const size_t size = used.size() + optionCount * kGeneratedOptionSize + kClosingSize;
  if (IfrOpcode* question = ReuseCopy(control, used.size(), size)) return question;

  Vector<uint8_t> ifr;
  if (!ifr.Resize(size)) return nullptr;
  std::copy(used.begin(), used.end(), ifr.begin());
  const auto* condition = reinterpret_cast<const IfrOpcode*>(ifr.data());
  auto* question = reinterpret_cast<IfrOpcode*>(&ifr[questionOffset]);
  if (!gCopies->Append({&control, question, std::move(ifr)})) return nullptr;
  control.condition = hasCondition ? condition : nullptr;
  control.opcode = question;
  return question;
}

void FreeOpcodeCopies() {
  gCopies->Clear();
  ForgetConditionIndex();
}
