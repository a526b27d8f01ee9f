// Dialogs built from templates, run modally through the person at the
// screen, and the framework's data exchange between members and controls.
#pragma once

#include "platform/DialogTemplate.h"
#include "platform/Window.h"

// The instance whose resources CDialog::DoModal uses when a dialog does not
// name one (null until set).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstance);

// The framework's own message box, shown to the person at the screen.
int AfxMessageBox(LPCWSTR text, UINT style = MB_OK);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDialog() override;

  // Builds the dialog from its template in the default resources and runs it
  // until it ends; gives the end code, -1 when it could not be built.
  virtual INT_PTR DoModal();
  // Writes the members to the controls; TRUE lets the system set the focus.
  virtual BOOL OnInitDialog();
  // Reads the controls and, when that succeeds, ends with IDOK.
  virtual void OnOK();
  // Ends with IDCANCEL.
  virtual void OnCancel();

  void EndDialog(int nResult);
  // TRUE between the dialog's creation and its end.
  BOOL IsRunning() const { return m_bRunning && !m_bEnded; }
  UINT GetTemplateID() const { return m_nIDTemplate; }
  CWnd* GetParentWnd() const { return m_pParentWnd; }
  // Pixels of a rectangle of dialog units for this dialog's font.
  CRect MapDialogRect(int x, int y, int cx, int cy) const;

protected:
  // Builds the dialog from the template in those resources and runs it.
  INT_PTR RunModal(HINSTANCE hResource);

  BOOL HandleInitDialog();
  void HandleOK();
  void HandleCancel();

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  CSize m_baseUnits;

  DECLARE_MESSAGE_MAP()

private:
  int m_nModalResult = -1;
  bool m_bRunning = false;
  bool m_bEnded = false;
};

// One exchange between a dialog's members and its controls.
class CDataExchange {
public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;   // TRUE: controls to members
  CWnd* m_pDlgWnd;

  // The control with that id (a missing one is a programming error and
  // raises CNotSupportedException).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Puts the focus in the last prepared control and ends the exchange
  // (CUserException, caught by UpdateData).
  [[noreturn]] void Fail();
  HWND LastControl() const { return m_hWndLastControl; }

private:
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
// Writing sets the control's text only when it differs from what it shows.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// The group runs from the control nIDC (which starts a group) to the next
// control that starts one; only radio buttons count. Reading gives the
// index of the checked one or -1; writing checks the one at the index and
// clears the others (all of them for an index outside the group).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Writing limits the last field to nChars; reading a longer text tells the
// user "Please enter no more than N characters." and fails the exchange.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
