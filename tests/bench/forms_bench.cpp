// Parsing and evaluating must stay linear: ten times the questions may cost at most twelve times as much.
#include <malloc.h>

#include "forms/ifr/option_list.h"
#include "forms/packages/all_forms.h"
#include "forms/questions/conditions.h"
#include "forms/records/form_tables.h"
#include "forms/variables/variable_cache.h"
#include "tests/bench/bench.h"
#include "tests/host/support/ifr_builder.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/variables.h"
#include "tools/setup_data/board.h"

namespace {

constexpr int kFewQuestions = 1'000;
constexpr int kManyQuestions = 10'000;
constexpr double kMaxRatio = 12;
constexpr int kRounds = 8;
constexpr int kHeapToKeep = 32 << 20;

// Each question depends on one that lies half the formset away, and on its own value.
void AddQuestion(Ifr& ifr, uint16_t id, int count) {
  const EFI_QUESTION_ID other = (id + count / 2) % count + 1;
  ifr.SuppressIf().EqIdVal(other, 1).OneOf({.id = id, .offset = static_cast<uint16_t>(id - 1)});
  ifr.Option(1, 0).SuppressIf().EqIdVal(other, 2).Option(1, 1).End().Default(0, 0);
  ifr.InconsistentIf().Op(EFI_IFR_THIS_OP).Number(2).Op(EFI_IFR_EQUAL_OP).End(3);
}

Ifr Formset(int count, int perForm) {
  Ifr ifr = Ifr().Formset().EfiVarstore(1, kTestFormsetGuid, "Values", count);
  for (int first = 0, form = 1; first < count; first += perForm, ++form) {
    ifr.Form(form).Ref(form + 1).GrayOutIf().False();  // the way from here to a question can be long
    for (int i = first; i < std::min(first + perForm, count); ++i) AddQuestion(ifr, i + 1, count);
    ifr.End(2);
  }
  return ifr;
}

// Gives the number of options shown.
size_t ParseAndEvaluate() {
  if (EFI_ERROR(ParseAllForms()) || EFI_ERROR(LoadVariableCache())) host::Fail("the forms do not parse");
  size_t shown = 0;
  QuestionOptions list;
  for (const PageRecord* page : Pages()) {
    for (const ControlRecord* control : PageControls(*page)) {
      if (EvaluateControlCondition(*control) != ConditionCode::None) continue;
      if (!EFI_ERROR(GetOptionList(*control, list))) shown += list.options.size();
    }
  }
  FreeFormsData();
  FreeVariableCache();
  return shown;
}

// A small formset is repeated, so that every sample is as long, and as likely to be interrupted.
double Seconds(int count, int perForm) {
  host::StoreVariable(u"Values", kTestFormsetGuid, host::Bytes(count));
  const EFI_HII_HANDLE handle = host::PackageList(kTestFormsetGuid).Forms(Formset(count, perForm).Opcodes()).Register();
  const int repeats = kManyQuestions / count;
  const double seconds = bench::Seconds([&] {
    for (int i = 0; i < repeats; ++i) {
      if (ParseAndEvaluate() != 2u * count) host::Fail("not every option is shown");
    }
  });
  host::RemovePackageList(handle);
  return seconds / repeats;
}

// The two sizes take turns, so that a busy machine slows both alike.
void Measure(const std::string& shape, int perForm) {
  double few = Seconds(kFewQuestions, perForm);
  double many = Seconds(kManyQuestions, perForm);
  for (int round = 1; round < kRounds; ++round) {
    few = std::min(few, Seconds(kFewQuestions, perForm));
    many = std::min(many, Seconds(kManyQuestions, perForm));
  }
  bench::Report(("Parse and evaluate 10,000 questions, " + shape).c_str(), many * 1000, "ms");
  bench::Report(("The same against 1,000 questions, " + shape).c_str(), many / few, "times", kMaxRatio);
}

}  // namespace

int main() {
  // The firmware's pool never gives memory back. The C library would, but only after the large formset, which would
  // then pay for a thousand page faults in every run.
  mallopt(M_TRIM_THRESHOLD, kHeapToKeep);
  mallopt(M_MMAP_THRESHOLD, kHeapToKeep);
  host::PowerOn();
  setup_data::Install(setup_data::BoardContent());
  Measure("20 to a form", 20);
  Measure("all on one form", kManyQuestions);
}
