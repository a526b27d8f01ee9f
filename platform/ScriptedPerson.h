// A person who follows a script, for tests and for the command line.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Person.h"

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
