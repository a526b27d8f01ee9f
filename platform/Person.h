// The person at the screen: everything that waits for a human goes through
// this one interface (message boxes now; modal dialogs and file choosers as
// the window layer grows). Dialog code never knows who answers: a scripted
// person (tests, and the command line filling a dialog from its options), a
// terminal person, or later real windows.
#pragma once

#include <deque>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct AFX_MESSAGE_REQUEST {
  CString text;
  CString caption;
  UINT style = MB_OK;
  UINT stringId = 0;        // the string-table id it came from, 0 when none
};

class CPerson {
public:
  virtual ~CPerson() = default;
  // Shows a message box and gives the button pressed (IDOK, IDYES, IDNO...).
  virtual int ShowMessage(const AFX_MESSAGE_REQUEST& request) = 0;
};

// The person answering now. Never null: without one set, a person that
// prints each message on stderr and answers the safe button (OK, or No for a
// question) stands in.
CPerson* AfxGetPerson();
// Installs a person (null restores the default); gives the previous one.
CPerson* AfxSetPerson(CPerson* person);

// The default button for a style when nobody can be asked: IDOK for OK
// boxes, IDNO for Yes/No, IDCANCEL for the other choices.
int AfxSafeAnswer(UINT style);

// A person who follows a script: a queue of answers for message boxes, and
// a record of every message shown. With no answer left it gives the safe
// answer, and the shortfall shows in UnansweredCount().
class CScriptedPerson : public CPerson {
public:
  void QueueAnswer(int button) { m_answers.push_back(button); }
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override;

  const std::vector<AFX_MESSAGE_REQUEST>& Messages() const { return m_shown; }
  int UnansweredCount() const { return m_unanswered; }
  void Reset();

private:
  std::deque<int> m_answers;
  std::vector<AFX_MESSAGE_REQUEST> m_shown;
  int m_unanswered = 0;
};

// Installs a person for the life of a scope, then puts back the previous.
class CPersonScope {
public:
  explicit CPersonScope(CPerson* person) : m_previous(AfxSetPerson(person)) {}
  ~CPersonScope() { AfxSetPerson(m_previous); }
  CPersonScope(const CPersonScope&) = delete;
  CPersonScope& operator=(const CPersonScope&) = delete;

private:
  CPerson* m_previous;
};
