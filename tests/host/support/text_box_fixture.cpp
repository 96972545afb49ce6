#include "tests/host/support/text_box_fixture.h"

#include <sstream>

#include "textui/text_screen.h"

TextBoxTest::TextBoxTest() {
  EXPECT_EQ(AllocateTextScreens(), EFI_SUCCESS);
  SetPostState(PostPhase::WaitingForKeys);
}

EFI_HII_HANDLE TextBoxTest::PublishStrings(const std::vector<std::u16string>& texts) {
  Strings table{{1, u"English"}};
  for (const std::u16string& text : texts) table.emplace(table.size() + 1, text);
  return host::PackageList(kTestStoreGuid).Strings("en-US", table).Register();
}

InputAction TextBoxTest::KeyAction(host::Key key) { return {InputKind::Key, {key.scanCode, key.character}}; }

std::string TextBoxTest::Picture() const {
  std::vector<std::string> rows;
  size_t indent = std::string::npos;
  std::istringstream text(console.Text());
  for (std::string row; std::getline(text, row);) {
    if (!row.empty() || !rows.empty()) rows.push_back(row);
    indent = std::min(indent, row.find_first_not_of(' '));
  }
  std::string picture;
  for (const std::string& row : rows) picture += "\n" + row.substr(std::min(indent, row.size()));
  return picture;
}

std::u16string TextBoxTest::Highlighted() const {
  std::u16string text;
  for (size_t row = 0; row < console.Rows(); ++row) {
    for (size_t column = 0; column < console.Columns(); ++column) {
      if (console.At(column, row).attribute == EFI_WHITE) text += console.At(column, row).character;
    }
  }
  return text;
}

host::Keyboard::Step TextBoxTest::ExpectPicture(const std::string& picture) {
  return std::function<void()>(
      [this, picture] { EXPECT_TRUE(Picture() == picture) << Picture() << "\nis not" << picture; });
}

host::Keyboard::Step TextBoxTest::ExpectHighlighted(const std::u16string& text) {
  return std::function<void()>([this, text] { EXPECT_EQ(Highlighted(), text) << Picture(); });
}
