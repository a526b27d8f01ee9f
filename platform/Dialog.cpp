/*
 * Runs modal dialogs built from templates and moves data between their members and controls.
 * RunModal creates the window and its controls, sends WM_INITDIALOG, then hands the dialog to the
 * person object and waits for WorkDialog to return; EndDialog merely records the result that
 * RunModal gives back afterwards. OnInitDialog and OnOK start the exchange through UpdateData. The
 * DDX and DDV functions share one CDataExchange, whose flag sets the direction and whose last
 * prepared control receives the focus when a check fails.
 */
#include "platform/Dialog.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/Person.h"
#include "platform/ScreenDriver.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
HINSTANCE g_resourceHandle = nullptr;

// Dialog units follow the template's font: its real metrics on a screen,
// the fixed rule of AfxDialogBaseUnits without one.
CSize BaseUnitsOf(const AFX_DIALOG_RESOURCE& t) {
  if (CScreenDriver* d = AfxGetScreenDriver()) {
    CSize real = d->DialogBaseUnits(t.pszFont ? t.pszFont : u"", t.wPointSize);
    // A driver that cannot measure the font may give a zero size, which would collapse every
    // control; the fixed rule takes over then.
    if (real.cx > 0 && real.cy > 0) return real;
  }
  return AfxDialogBaseUnits(t.wPointSize);
}

// The first control that takes the focus by Tab, in template order.
HWND FirstTabStop(HWND dlg) {
  for (HWND c : dlg->children)
    if ((c->style & WS_TABSTOP) && !(c->style & WS_DISABLED)) return c;
  return nullptr;
}

// A modal run disables its owner's window, as the system does, and gives
// it back as it was.
class COwnerDisabled {
public:
  // An owner that is already disabled, for instance by an outer modal run, is left alone here and
  // in the destructor, so an inner dialog cannot enable it too early.
  explicit COwnerDisabled(HWND owner) : m_owner(owner), m_wasEnabled(owner && !(owner->style & WS_DISABLED)) {
    if (m_wasEnabled) AfxSetWindowStyle(m_owner, m_owner->style | WS_DISABLED);
  }
  ~COwnerDisabled() {
    // The owner may have been destroyed while the dialog ran, hence the IsWindow test. Only the
    // disabled bit is cleared, so other style changes made meanwhile survive.
    if (m_wasEnabled && IsWindow(m_owner)) AfxSetWindowStyle(m_owner, m_owner->style & ~WS_DISABLED);
  }
  // A copy would enable the owner a second time, possibly while the dialog still runs.
  COwnerDisabled(const COwnerDisabled&) = delete;
  COwnerDisabled& operator=(const COwnerDisabled&) = delete;

private:
  HWND m_owner;
  bool m_wasEnabled;
};

// Where a dialog opens: a little below and right of its owner, or at a
// fixed place of the screen.
CPoint DialogOrigin(CWnd* owner) {
  // An owner at (100, 50) puts the dialog at (124, 74).
  if (owner && owner->m_hWnd) {
    CRect r;
    owner->GetWindowRect(&r);
    return CPoint(r.left + 24, r.top + 24);
  }
  return CPoint(120, 90);
}
}  // namespace

HINSTANCE AfxGetResourceHandle() { return g_resourceHandle; }
void AfxSetResourceHandle(HINSTANCE h) { g_resourceHandle = h; }

int AfxMessageBox(LPCWSTR text, UINT style) {
  AFX_MESSAGE_REQUEST request;
  request.text = text;
  request.style = style;
  return AfxGetPerson()->ShowMessage(request);
}

// The base units of an 8-point font, 6 x 14 pixels, serve MapDialogRect until RunModal puts in
// those of the template's font.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParent)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent), m_baseUnits(AfxDialogBaseUnits(8)) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() { return RunModal(AfxGetResourceHandle()); }

CRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
  return AfxDialogUnitsToPixels(x, y, cx, cy, m_baseUnits);
}

INT_PTR CDialog::RunModal(HINSTANCE hResource) {
  const AFX_DIALOG_RESOURCE* t = AfxFindDialogTemplate(hResource, m_nIDTemplate);
  // A dialog that already has a window is refused as well, so one object cannot run twice at the
  // same time.
  if (!t || m_hWnd) return -1;
  m_baseUnits = BaseUnitsOf(*t);
  CRect client = MapDialogRect(0, 0, t->cx, t->cy);
  CPoint origin = DialogOrigin(m_pParentWnd);
  // Created with an empty rectangle, because the insets around the client area are read from the
  // window itself. The outer size is then the client size plus those insets, which leaves the
  // template's full area for the controls.
  HWND h = AfxCreateWindow(WC_DIALOG, t->pszCaption, t->dwStyle, CRect(), nullptr, 0);
  AfxSetWindowFont(h, t->pszFont ? t->pszFont : u"", t->wPointSize, m_baseUnits);
  AfxSetWindowRect(h, CRect(origin.x, origin.y, origin.x + h->clientInset.left + client.Width() + h->clientInset.right,
                            origin.y + h->clientInset.top + client.Height() + h->clientInset.bottom));
  // SendMessage and the data exchange go through m_hWnd, so this must come before WM_INITDIALOG.
  Attach(h);
  for (size_t i = 0; i < t->nItems; ++i) {
    const AFX_DIALOG_ITEM& item = t->pItems[i];
    AfxCreateWindow(item.pszClass, item.pszText ? item.pszText : u"", item.dwStyle | WS_CHILD,
                    MapDialogRect(item.x, item.y, item.cx, item.cy), h, item.nID);
  }
  // The state is set afresh for each run, so an end code from an earlier run cannot end this one.
  m_bRunning = true;
  m_bEnded = false;
  m_nModalResult = -1;
  HWND owner = m_pParentWnd ? AfxTopLevelOf(m_pParentWnd->m_hWnd) : nullptr;
  // Noted before WM_INITDIALOG, whose handler may already move the focus.
  HWND focusBefore = AfxGetFocusWindow();
  try {
    // OnInitDialog may call EndDialog. The dialog is then never shown or handed to the person, and
    // its end code is returned all the same.
    BOOL defaultFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG));
    if (!m_bEnded) {
      // A modal dialog shows once it is set up, whatever its template says.
      AfxSetWindowStyle(h, h->style | WS_VISIBLE);
      // FALSE from OnInitDialog means that it placed the focus itself, so that choice is kept.
      if (defaultFocus)
        if (HWND first = FirstTabStop(h)) {
          AfxSetFocusWindow(first);
          // An edit field that gets the focus this way has its text selected.
          if (AfxDialogCodeOf(first) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
        }
      AfxPaintPending(h);
      // Lives to the end of this block, so the owner is enabled again before the dialog's window
      // is destroyed and the focus returns, even when WorkDialog throws.
      COwnerDisabled disabled(owner);
      CScreenDriver* driver = AfxGetScreenDriver();
      if (driver) driver->ModalStarted(h, owner);
      AfxGetPerson()->WorkDialog(this);
      if (driver && IsWindow(h)) driver->ModalEnded(h, owner);
    }
  } catch (...) {
    // An exception from a handler must not leave the dialog's window on the screen; it is passed
    // on after the clean-up.
    m_bRunning = false;
    AfxDestroyWindow(h);
    throw;
  }
  // A person who walks away from a dialog closes it, which cancels it.
  int result = m_bEnded ? m_nModalResult : IDCANCEL;
  m_bRunning = false;
  AfxDestroyWindow(h);
  // The focus goes back to where it was before the dialog took it.
  if (IsWindow(focusBefore) && !AfxGetFocusWindow()) AfxSetFocusWindow(focusBefore);
  return result;
}

// Destroys nothing, so a handler may go on using the window and its controls after this call. With
// several calls the last result counts.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = true;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange keeps the dialog open, so the user can correct the field.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The message map names these three wrappers, and each calls its virtual method, so a derived
// class only overrides OnInitDialog, OnOK or OnCancel and needs no map entries for them.
BOOL CDialog::HandleInitDialog() { return OnInitDialog(); }
void CDialog::HandleOK() { OnOK(); }
void CDialog::HandleCancel() { OnCancel(); }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  {WM_INITDIALOG, 0, 0, 0, AfxSig_bv,
   AfxMsgCast(static_cast<BOOL (CWnd::*)()>(&ThisClass::HandleInitDialog))},
  ON_COMMAND(IDOK, HandleOK)
  ON_COMMAND(IDCANCEL, HandleCancel)
END_MESSAGE_MAP()

// --- data exchange ---

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd ? m_pDlgWnd->m_hWnd : nullptr, static_cast<UINT>(nIDC));
  // Thrown before the last control is updated, which therefore still names the one prepared
  // earlier.
  if (!h) AfxThrowNotSupportedException();
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Must follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (m_hWndLastControl) AfxSetFocusWindow(m_hWndLastControl);
  AfxThrowUserException();
}

// Works the same in both directions: the first exchange attaches the control, and later ones
// return at once without changing the last prepared control.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
  if (control.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!control.Attach(h)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = h->text;
  } else if (h->text != value) {
    CString copy = value;  // a change handler may read the controls into value
    SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.GetString()));
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  // Set before the search, so a group with nothing checked reads as -1, and the test below can
  // tell whether a checked button was already found.
  if (pDX->m_bSaveAndValidate) value = -1;
  if (!first->parent) return;
  // A copy, so a handler that runs during the messages below may create or destroy controls
  // without upsetting the loop.
  std::vector<HWND> siblings = first->parent->children;
  size_t start = 0;
  while (start < siblings.size() && siblings[start] != first) ++start;
  int n = 0;
  for (size_t j = start; j < siblings.size(); ++j) {
    HWND h = siblings[j];
    // The first control carries WS_GROUP itself, so only a later one with that style ends the
    // group.
    if (j != start && (h->style & WS_GROUP)) break;
    // Other controls are skipped without using up an index: in a group of radio button, label,
    // radio button, the buttons are 0 and 1.
    if (!(AfxDialogCodeOf(h) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (value == -1 && SendMessageW(h, BM_GETCHECK) != BST_UNCHECKED) value = n;
    } else {
      SendMessageW(h, BM_SETCHECK, n == value ? BST_CHECKED : BST_UNCHECKED);
    }
    ++n;
  }
}

// Call it right after the DDX_Text of the same field, because both the limit and the focus on
// failure go to the last prepared control.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    // A text of exactly nChars passes. The count is in UTF-16 units, so a character outside the
    // basic plane counts as two.
    if (value.GetLength() > nChars) {
      std::string text = "Please enter no more than " + std::to_string(nChars) + " characters.";
      AfxMessageBox(CString::FromUtf8(text), MB_ICONEXCLAMATION);
      pDX->Fail();
    }
  } else if (HWND h = pDX->LastControl()) {
    SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(nChars));
  }
}
