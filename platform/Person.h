// The person at the screen: everything that waits for a human goes through
// this one interface: message boxes, file choosers and modal dialogs.
// Dialog code never knows who answers. The kinds of person each have a
// file: nobody at all (UnattendedPerson.cpp, the default), a scripted
// person (ScriptedPerson.h: tests, and the command line filling a dialog
// from its options), a person at a terminal (TerminalPerson.h) and a person
// at a real screen (ScreenPerson.h).
#pragma once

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

// The default button for a style when nobody can be asked: IDOK for OK
// boxes, IDNO for Yes/No, IDCANCEL for the other choices.
int AfxSafeAnswer(UINT style);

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
