#include "forms/expression/condition_chain.h"

#include "platform/global.h"
#include "platform/vector.h"

namespace {

// Up to this many bytes, walking is quicker than an index. A condition can also enclose a whole formset.
constexpr ptrdiff_t kLongestWalk = 256;

// Follows which conditions are open, opcode by opcode.
class ScopeTracker {
 public:
  const ConditionChain& Open() const { return open_; }
  const IfrOpcode* Innermost() const { return open_.count > 0 ? open_.conditions[open_.count - 1] : nullptr; }

  void StepOver(const IfrOpcode* opcode) {
    depth_ += DepthChange(opcode);
    if (open_.count > 0 && depth_ < depths_[open_.count - 1]) --open_.count;
    if (opcode->Scope && IsVisibilityCondition(opcode) && open_.count < ConditionChain::kCapacity) {
      depths_[open_.count] = depth_;
      open_.conditions[open_.count++] = opcode;
    }
  }

 private:
  ConditionChain open_;
  int depths_[ConditionChain::kCapacity];
  int depth_ = 0;
};

// Behind `opcode`, up to the next mark, this is the innermost open condition.
struct Mark {
  const IfrOpcode* opcode;
  const IfrOpcode* innermost;
};

// The marks within the scope of one condition, in IFR order.
struct Nest {
  const IfrOpcode* outermost;
  Vector<Mark> marks;
};

constinit Global<Vector<Nest>> gNests;  // sorted by address

bool MarkNest(Nest& nest) {
  ScopeTracker tracker;
  for (const IfrOpcode* opcode = nest.outermost; opcode; opcode = NextOpcode(opcode)) {
    const IfrOpcode* before = tracker.Innermost();
    tracker.StepOver(opcode);
    if (tracker.Innermost() != before && !nest.marks.Append({opcode, tracker.Innermost()})) return false;
    if (!tracker.Innermost()) break;
  }
  return true;
}

// Null when memory runs out.
const Nest* FindNest(const IfrOpcode* outermost) {
  const auto liesBefore = [outermost](const Nest& nest) { return nest.outermost < outermost; };
  const size_t index = std::partition_point(gNests->begin(), gNests->end(), liesBefore) - gNests->begin();
  if (index == gNests->size() || (*gNests)[index].outermost != outermost) {
    Nest nest{outermost, {}};
    if (!MarkNest(nest) || !gNests->Insert(index, std::move(nest))) return nullptr;
  }
  return &(*gNests)[index];
}

const IfrOpcode* InnermostAround(const Nest& nest, const IfrOpcode* target) {
  const auto liesBefore = [target](const Mark& mark) { return mark.opcode < target; };
  const Mark* next = std::partition_point(nest.marks.begin(), nest.marks.end(), liesBefore);
  return next == nest.marks.begin() ? nullptr : next[-1].innermost;
}

ConditionChain LookUpChain(const Nest& nest, const IfrOpcode* target) {
  ConditionChain chain;
  while ((target = InnermostAround(nest, target))) chain.conditions[chain.count++] = target;
  std::reverse(chain.conditions, chain.conditions + chain.count);
  return chain;
}

ConditionChain WalkChain(const IfrOpcode* opcode, const IfrOpcode* target) {
  ScopeTracker tracker;
  for (; opcode && opcode < target; opcode = NextOpcode(opcode)) tracker.StepOver(opcode);
  return tracker.Open();
}

}  // namespace

ConditionChain FindEnclosingConditions(const IfrOpcode* outermost, const IfrOpcode* target) {
  const bool isFar = outermost && target && OpcodeAddress(target) - OpcodeAddress(outermost) > kLongestWalk;
  const Nest* nest = isFar ? FindNest(outermost) : nullptr;
  return nest ? LookUpChain(*nest, target) : WalkChain(outermost, target);
}

void ForgetConditionIndex() { gNests->Clear(); }
