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
  const IfrOpcode* original;  // the question it was copied from
  IfrOpcode* question;
  Vector<uint8_t> ifr;
};

// A copy stays even when its control gets another, as copies of that control may still point into it.
constinit Global<Vector<OpcodeCopy>> gCopies;

// Lists are generated again at each refresh, so a control that has a large enough copy keeps it. So does a control
// that was made afresh from the same question, as a page's rows are each time the page is built: else every visit
// would add a copy.
IfrOpcode* ReuseCopy(ControlRecord& control, ByteView used, size_t size) {
  for (OpcodeCopy& copy : *gCopies) {
    const bool fresh = copy.original == control.opcode;
    if (copy.owner != &control || (copy.question != control.opcode && !fresh) || copy.ifr.size() < size) continue;
    if (fresh) {
      const bool hasCondition = control.condition && control.condition < control.opcode;
      std::copy(used.begin(), used.end(), copy.ifr.begin());
      control.condition = hasCondition ? reinterpret_cast<const IfrOpcode*>(copy.ifr.data()) : nullptr;
      control.opcode = copy.question;
    }
    std::fill(copy.ifr.begin() + used.size(), copy.ifr.end(), 0);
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
  if (IfrOpcode* question = ReuseCopy(control, used, size)) return question;

  Vector<uint8_t> ifr;
  if (!ifr.Resize(size)) return nullptr;
  std::copy(used.begin(), used.end(), ifr.begin());
  const auto* condition = reinterpret_cast<const IfrOpcode*>(ifr.data());
  auto* question = reinterpret_cast<IfrOpcode*>(&ifr[questionOffset]);
  if (!gCopies->Append({&control, control.opcode, question, std::move(ifr)})) return nullptr;
  control.condition = hasCondition ? condition : nullptr;
  control.opcode = question;
  return question;
}

void FreeOpcodeCopies() {
  gCopies->Clear();
  ForgetConditionIndex();
}
