#include "forms/expression/form_indexes.h"

#include "forms/expression/condition_chain.h"
#include "forms/expression/question_index.h"

void ForgetFormIndexes() {
  ForgetQuestionIndex();
  ForgetConditionIndex();
}
