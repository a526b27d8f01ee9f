#include "platform/Dialog.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/Person.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
HINSTANCE g_resourceHandle = nullptr;

bool IsRadio(HWND h) {
  if (h->className.CompareNoCase(WC_BUTTON) != 0) return false;
  DWORD t = h->style & BS_TYPEMASK;
  return t == BS_AUTORADIOBUTTON || t == BS_RADIOBUTTON;
}

// Where a dialog opens: a little below and right of its owner, or at a
// fixed place of the screen.
CPoint DialogOrigin(CWnd* owner) {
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

CDialog::CDialog(UINT nIDTemplate, CWnd* pParent)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent), m_baseUnits(AfxDialogBaseUnits(8)) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() { return RunModal(AfxGetResourceHandle()); }

CRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
  return AfxDialogUnitsToPixels(x, y, cx, cy, m_baseUnits);
}

INT_PTR CDialog::RunModal(HINSTANCE hResource) {
  const AFX_DIALOG_RESOURCE* t = AfxFindDialogTemplate(hResource, m_nIDTemplate);
  if (!t || m_hWnd) return -1;
  m_baseUnits = AfxDialogBaseUnits(t->wPointSize);
  CRect client = MapDialogRect(0, 0, t->cx, t->cy);
  CPoint origin = DialogOrigin(m_pParentWnd);
  HWND h = AfxCreateWindow(WC_DIALOG, t->pszCaption, t->dwStyle, CRect(), nullptr, 0);
  h->rect = CRect(origin.x, origin.y, origin.x + h->clientInset.left + client.Width() + h->clientInset.right,
                  origin.y + h->clientInset.top + client.Height() + h->clientInset.bottom);
  Attach(h);
  for (size_t i = 0; i < t->nItems; ++i) {
    const AFX_DIALOG_ITEM& item = t->pItems[i];
    AfxCreateWindow(item.pszClass, item.pszText ? item.pszText : u"", item.dwStyle | WS_CHILD,
                    MapDialogRect(item.x, item.y, item.cx, item.cy), h, item.nID);
  }
  m_bRunning = true;
  m_bEnded = false;
  m_nModalResult = -1;
  try {
    BOOL defaultFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG));
    if (!m_bEnded) {
      // A modal dialog shows once it is set up, whatever its template says.
      h->style |= WS_VISIBLE;
      if (defaultFocus)
        for (HWND c : h->children)
          if ((c->style & WS_TABSTOP) && !(c->style & WS_DISABLED)) {
            AfxSetFocusWindow(c);
            break;
          }
      AfxPaintPending(h);
      AfxGetPerson()->WorkDialog(this);
    }
  } catch (...) {
    m_bRunning = false;
    AfxDestroyWindow(h);
    throw;
  }
  // A person who walks away from a dialog closes it, which cancels it.
  int result = m_bEnded ? m_nModalResult : IDCANCEL;
  m_bRunning = false;
  AfxDestroyWindow(h);
  return result;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = true;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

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
  if (!h) AfxThrowNotSupportedException();
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (m_hWndLastControl) AfxSetFocusWindow(m_hWndLastControl);
  AfxThrowUserException();
}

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
  if (pDX->m_bSaveAndValidate) value = -1;
  if (!first->parent) return;
  std::vector<HWND> siblings = first->parent->children;
  size_t start = 0;
  while (start < siblings.size() && siblings[start] != first) ++start;
  int n = 0;
  for (size_t j = start; j < siblings.size(); ++j) {
    HWND h = siblings[j];
    if (j != start && (h->style & WS_GROUP)) break;
    if (!IsRadio(h)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (value == -1 && SendMessageW(h, BM_GETCHECK) != BST_UNCHECKED) value = n;
    } else {
      SendMessageW(h, BM_SETCHECK, n == value ? BST_CHECKED : BST_UNCHECKED);
    }
    ++n;
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) {
      std::string text = "Please enter no more than " + std::to_string(nChars) + " characters.";
      AfxMessageBox(CString::FromUtf8(text), MB_ICONEXCLAMATION);
      pDX->Fail();
    }
  } else if (HWND h = pDX->LastControl()) {
    SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(nChars));
  }
}
