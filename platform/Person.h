// The person at the screen: everything that waits for a human goes through
// this one interface: message boxes, file choosers and modal dialogs.
// Dialog code never knows who answers: a scripted person (tests, and the
// command line filling a dialog from its options), a terminal person, or
// later real windows.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct AFX_MESSAGE_REQUEST {
  CString text;
  CString caption;
  UINT style = MB_OK;
  UINT stringId = 0;        // the string-table id it came from, 0 when none
};

class CDialog;
struct HWND__;

// A file chooser: its title and filter, the owner window, and the path:
// the starting one on the way in, the chosen one on the way out.
struct AFX_FILE_REQUEST {
  CString title;
  CString filter;
  CString path;
  HWND__* owner = nullptr;
};

class CPerson {
public:
  virtual ~CPerson() = default;
  // Shows a message box and gives the button pressed (IDOK, IDYES, IDNO...).
  virtual int ShowMessage(const AFX_MESSAGE_REQUEST& request) = 0;
  // Works a modal dialog that has just been shown, and returns when the
  // dialog has ended or the person leaves it (which closes it as Cancel).
  // This default leaves at once.
  virtual void WorkDialog(CDialog* pDialog);
  // Lets the person choose a file; TRUE with request.path set to the
  // chosen file. This default cancels the chooser.
  virtual BOOL ChooseFile(AFX_FILE_REQUEST& request);
};

// The person answering now. Never null: without one set, a person that
// prints each message on stderr and answers the safe button (OK, or No for a
// question) stands in.
CPerson* AfxGetPerson();
// Installs a person (null restores the default); gives the previous one.
CPerson* AfxSetPerson(CPerson* person);

// Text put before every message a person prints on the terminal (a
// program's "name: "), so the module's messages read as the program's own
// errors; empty (the default) prints them bare. Line breaks in a message are
// printed as spaces, one message a line.
void AfxSetMessagePrefix(const CString& prefix);
// The message as the terminal shows it: prefix, text, no line breaks.
std::string AfxTerminalMessage(const CString& text);

// The default button for a style when nobody can be asked: IDOK for OK
// boxes, IDNO for Yes/No, IDCANCEL for the other choices.
int AfxSafeAnswer(UINT style);

// What a person saw of a dialog when it opened: the template, the caption
// and each control's id and text.
struct AFX_DIALOG_SHOWN {
  UINT nIDTemplate = 0;
  CString caption;
  std::vector<std::pair<UINT, CString>> controls;
};

// A person who follows a script: one queue of steps, taken in order by
// whatever asks for the person next: answers for message boxes, files (or
// a cancel) for choosers, and input for the innermost dialog running. It
// records every message, dialog and chooser shown. A message with no answer
// next in the queue goes to the fallback person when one is set, else gets
// the safe answer (counted in UnansweredCount()); every step that could not
// be taken, and every dialog left with no steps, is noted in Problems().
class CScriptedPerson : public CPerson {
public:
  void QueueAnswer(int button);
  CScriptedPerson& Answer(int button) { QueueAnswer(button); return *this; }
  // A click on the dialog's control (buttons are pressed, radios checked).
  CScriptedPerson& Click(UINT nID);
  CScriptedPerson& PressOK() { return Click(IDOK); }
  CScriptedPerson& PressCancel() { return Click(IDCANCEL); }
  // The text typed over the edit field's text.
  CScriptedPerson& Type(UINT nID, const CString& text);
  // A click at a point of the dialog's client area.
  CScriptedPerson& ClickAt(CPoint point);
  // A click at the centre of a control, wherever the dialog placed it
  // (reaches the dialog itself when the control lets the mouse through).
  CScriptedPerson& ClickOn(UINT nID);
  // A click on a cell of the cell list with that id.
  CScriptedPerson& SelectCell(UINT nID, int index);
  // The file chosen in the next chooser, or the chooser cancelled.
  CScriptedPerson& ChooseFile(const CString& path);
  CScriptedPerson& CancelChooser();
  // Lets a test look at the running dialog at that point of the script.
  CScriptedPerson& Look(std::function<void(CDialog&)> look);

  // Answers messages that the script does not (null: safe answers).
  void SetMessageFallback(CPerson* fallback) { m_fallback = fallback; }

  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override;
  void WorkDialog(CDialog* pDialog) override;
  BOOL ChooseFile(AFX_FILE_REQUEST& request) override;

  const std::vector<AFX_MESSAGE_REQUEST>& Messages() const { return m_shown; }
  const std::vector<AFX_DIALOG_SHOWN>& Dialogs() const { return m_dialogs; }
  const std::vector<AFX_FILE_REQUEST>& Choosers() const { return m_choosers; }
  const std::vector<std::string>& Problems() const { return m_problems; }
  int UnansweredCount() const { return m_unanswered; }
  size_t StepsLeft() const { return m_steps.size(); }
  void Reset();

private:
  struct Step {
    enum Kind { kAnswer, kClick, kType, kClickAt, kClickOn, kSelectCell, kChooseFile, kCancelChooser, kLook };
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    int value = 0;
    UINT nID = 0;
    CString text;
    CPoint point;
    std::function<void(CDialog&)> look;
  };
  static const char* KindName(Step::Kind kind);
  bool TakeDialogStep(CDialog* pDialog, const Step& step);

  std::deque<Step> m_steps;
  std::vector<AFX_MESSAGE_REQUEST> m_shown;
  std::vector<AFX_DIALOG_SHOWN> m_dialogs;
  std::vector<AFX_FILE_REQUEST> m_choosers;
  std::vector<std::string> m_problems;
  CPerson* m_fallback = nullptr;
  int m_unanswered = 0;
};

// A person at a terminal: messages go to stderr; a question (Yes/No) is
// asked on the terminal and read from the input, where "y" or "yes" is Yes
// and anything else, the end of input included, is No. Dialogs and file
// choosers are not offered on a terminal.
class CTerminalPerson : public CPerson {
public:
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override;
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
