#include "tests/host/support/controls_fixture.h"

#include "lib/text.h"

OptionList Options(const std::vector<std::u16string>& texts) {
  OptionList list;
  for (const std::u16string& text : texts) EXPECT_TRUE(list.entries.Append(DuplicateString(text.c_str())));
  return list;
}

ControlsTest::ControlsTest() {
  current_ = this;
  OpenGui();
}

void ControlsTest::Bind(CControl& control, ControlSetup setup) {
  control.SetId(++lastItem_);
  control.ApplyAttributes(setup.attributes);
  control.SetCallback([](ItemId item, ItemEvent event, void* data) {
    current_->events_.push_back({item, event});
    if (current_->onEvent) current_->onEvent(item, event, data);
  });
  if (!std::holds_alternative<std::monostate>(setup.value)) control.SetValue(std::move(setup.value));
  if (!setup.text.empty()) {
    control.SetValueKind(setup.kind);
    control.SetText(std::move(setup.text));
  }
  control.SetFocusable(setup.focusable);
  control.SetState(setup.state);
  control.RegisterFocus();
}
