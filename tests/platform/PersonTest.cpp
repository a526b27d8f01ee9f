// The terminal person's questions and the scripted person's fallback.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "platform/ScriptedPerson.h"
#include "platform/TerminalPerson.h"

namespace {

// Feeds the terminal person's input for one test.
class InputScope {
public:
  // m_in is declared before m_old, so it exists when its buffer is handed to std::cin. The rdbuf
  // call returns the former buffer and clears the stream's state, so an end of input met in one
  // case does not spoil the next.
  explicit InputScope(const std::string& text) : m_in(text), m_old(std::cin.rdbuf(m_in.rdbuf())) {}
  // Runs before m_in is destroyed, so std::cin is not left with a dead buffer.
  ~InputScope() { std::cin.rdbuf(m_old); }

private:
  std::istringstream m_in;
  std::streambuf* m_old;
};

AFX_MESSAGE_REQUEST Question() {
  AFX_MESSAGE_REQUEST r;
  r.text = u"Delete?";
  r.style = MB_YESNO | MB_ICONQUESTION;
  return r;
}

TEST(PersonTest, TerminalAnswersYesOnlyToAYes) {
  struct Case { const char* label; const char* input; int answer; };
  const Case cases[] = {
      {"y", "y\n", IDYES}, {"yes with CR", "yes\r\n", IDYES}, {"n", "n\n", IDNO},
      {"empty line", "\n", IDNO}, {"end of input", "", IDNO}, {"other word", "sure\n", IDNO},
  };
  CTerminalPerson terminal;
  for (const Case& c : cases) {
    InputScope in(c.input);
    EXPECT_EQ(terminal.ShowMessage(Question()), c.answer) << c.label;
  }
  AFX_MESSAGE_REQUEST ok;
  ok.text = u"Done";
  InputScope in("y\n");   // an OK box reads nothing
  EXPECT_EQ(terminal.ShowMessage(ok), IDOK);
  // The y is still unread, which proves that the OK box consumed nothing.
  EXPECT_EQ(std::cin.get(), 'y');
}

TEST(PersonTest, ScriptedAnswersFirstThenTheFallbackAndRecordsAll) {
  CScriptedPerson person;
  CTerminalPerson terminal;
  person.SetMessageFallback(&terminal);
  // One scripted answer for two questions: the first takes IDYES, the second goes to the terminal,
  // which reads n. A question the fallback answers does not count as unanswered.
  person.Answer(IDYES);
  InputScope in("n\n");
  EXPECT_EQ(person.ShowMessage(Question()), IDYES);
  EXPECT_EQ(person.ShowMessage(Question()), IDNO);   // from the terminal
  EXPECT_EQ(person.Messages().size(), 2u);
  EXPECT_EQ(person.UnansweredCount(), 0);

  CScriptedPerson alone;
  EXPECT_EQ(alone.ShowMessage(Question()), IDNO);    // the safe answer
  EXPECT_EQ(alone.UnansweredCount(), 1);
  // With no script to draw on, choosing a file fails and a problem is put on record.
  AFX_FILE_REQUEST chooser;
  EXPECT_FALSE(alone.ChooseFile(chooser));
  EXPECT_EQ(alone.Problems().size(), 1u);
}

}  // namespace
