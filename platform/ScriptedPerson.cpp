/*
 * Plays a script through one first-in, first-out queue: the builder methods append steps, and
 * ShowMessage, ChooseFile and WorkDialog take them from the front. Each of the three first records
 * what was shown. Because they share the queue, the script's order must match the order in which
 * the program asks. A click that opens a message box, for example, needs its answer queued
 * directly after it.
 */
#include "platform/ScriptedPerson.h"

#include <string>

#include "platform/Dialog.h"
#include "platform/UserInput.h"

void CScriptedPerson::QueueAnswer(int button) {
  Step s(Step::kAnswer);
  s.value = button;
  m_steps.push_back(s);
}

CScriptedPerson& CScriptedPerson::Click(UINT nID) {
  Step s(Step::kClick);
  s.nID = nID;
  m_steps.push_back(s);
  return *this;
}

CScriptedPerson& CScriptedPerson::Type(UINT nID, const CString& text) {
  Step s(Step::kType);
  s.nID = nID;
  s.text = text;
  m_steps.push_back(s);
  return *this;
}

CScriptedPerson& CScriptedPerson::ClickAt(CPoint point) {
  Step s(Step::kClickAt);
  s.point = point;
  m_steps.push_back(s);
  return *this;
}

CScriptedPerson& CScriptedPerson::ClickOn(UINT nID) {
  Step s(Step::kClickOn);
  s.nID = nID;
  m_steps.push_back(s);
  return *this;
}

CScriptedPerson& CScriptedPerson::SelectCell(UINT nID, int index) {
  Step s(Step::kSelectCell);
  s.nID = nID;
  s.value = index;
  m_steps.push_back(s);
  return *this;
}

CScriptedPerson& CScriptedPerson::ChooseFile(const CString& path) {
  Step s(Step::kChooseFile);
  s.text = path;
  m_steps.push_back(s);
  return *this;
}

CScriptedPerson& CScriptedPerson::CancelChooser() {
  m_steps.push_back(Step(Step::kCancelChooser));
  return *this;
}

CScriptedPerson& CScriptedPerson::Look(std::function<void(CDialog&)> look) {
  Step s(Step::kLook);
  s.look = std::move(look);
  m_steps.push_back(std::move(s));
  return *this;
}

const char* CScriptedPerson::KindName(Step::Kind kind) {
  switch (kind) {
    case Step::kAnswer: return "an answer";
    case Step::kClick: return "a click on a control";
    case Step::kType: return "typing";
    case Step::kClickAt: return "a click at a point";
    case Step::kClickOn: return "a click at a control's centre";
    case Step::kSelectCell: return "a cell selection";
    case Step::kChooseFile: return "a chosen file";
    case Step::kCancelChooser: return "a cancelled chooser";
    case Step::kLook: return "a look";
  }
  return "a step";
}

int CScriptedPerson::ShowMessage(const AFX_MESSAGE_REQUEST& r) {
  m_shown.push_back(r);
  // Only the front step is looked at: with a click queued before an answer, the message gets
  // neither and the queue stays as it was.
  if (!m_steps.empty() && m_steps.front().kind == Step::kAnswer) {
    int a = m_steps.front().value;
    m_steps.pop_front();
    return a;
  }
  if (m_fallback) return m_fallback->ShowMessage(r);
  ++m_unanswered;
  // Counts only messages that had neither a scripted answer nor a fallback person.
  return AfxSafeAnswer(r.style);
}

BOOL CScriptedPerson::ChooseFile(AFX_FILE_REQUEST& request) {
  // Recorded before the path is filled in, so the record holds the request as it was made.
  m_choosers.push_back(request);
  // A step of another kind stays queued here, whereas WorkDialog uses up a step that does not fit.
  if (m_steps.empty() || (m_steps.front().kind != Step::kChooseFile && m_steps.front().kind != Step::kCancelChooser)) {
    m_problems.push_back("a file chooser was shown with no file to choose next in the script");
    return FALSE;
  }
  Step s = m_steps.front();
  m_steps.pop_front();
  if (s.kind == Step::kCancelChooser) return FALSE;
  request.path = s.text;
  return TRUE;
}

bool CScriptedPerson::TakeDialogStep(CDialog* d, const Step& s) {
  HWND h = d->m_hWnd;
  switch (s.kind) {
    case Step::kClick: return AfxUserClickControl(h, s.nID) != FALSE;
    case Step::kType: return AfxUserType(h, s.nID, s.text) != FALSE;
    case Step::kClickAt: return AfxUserClickAt(h, s.point) != FALSE;
    // Unlike kClick, this does not require the control to be reachable: the click goes to its
    // centre and lands on whatever takes the mouse there.
    case Step::kClickOn: {
      HWND c = GetDlgItem(h, s.nID);
      return c && AfxUserClickAt(h, c->rect.CenterPoint()) != FALSE;
    }
    case Step::kSelectCell: return AfxUserSelectCell(h, s.nID, s.value) != FALSE;
    case Step::kLook: s.look(*d); return true;
    // Answers and chooser steps mean nothing to a dialog, so they fail and are noted as problems.
    default: return false;
  }
}

void CScriptedPerson::WorkDialog(CDialog* d) {
  // The record is taken before the first step, so later typing or caption changes do not show in
  // it.
  AFX_DIALOG_SHOWN shown;
  shown.nIDTemplate = d->GetTemplateID();
  shown.caption = d->GetWindowText();
  for (HWND c : d->m_hWnd->children) shown.controls.emplace_back(c->nID, c->text);
  m_dialogs.push_back(shown);
  const std::string which = "dialog " + std::to_string(d->GetTemplateID());
  // Checked again after each step, since a step may end the dialog; the steps then left over wait
  // for whatever asks next.
  while (d->IsRunning()) {
    if (m_steps.empty()) {
      m_problems.push_back(which + " was left open: the script has no steps left");
      return;
    }
    // Copied and removed before it runs, because a step may open another dialog that this same
    // person works from the same queue. With click, OK, Cancel, a click that opens an inner dialog
    // leaves OK to that one and Cancel to the outer.
    Step s = m_steps.front();
    m_steps.pop_front();
    if (!TakeDialogStep(d, s)) {
      std::string what = KindName(s.kind);
      if (s.nID) what += " (control " + std::to_string(s.nID) + ")";
      m_problems.push_back(what + " could not be taken in " + which);
    }
  }
}

// The fallback person stays set.
void CScriptedPerson::Reset() {
  m_steps.clear();
  m_shown.clear();
  m_dialogs.clear();
  m_choosers.clear();
  m_problems.clear();
  m_unanswered = 0;
}
