// The library's editing operations that ask the person at the screen: add
// (file chooser and name dialog), delete (a question) and rename (name
// dialog). The steps that ask no one are in library/FlagLibraryEditSteps.cpp.
#include "library/FlagLibraryInstance.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPicture.h"
#include "hostapi/VokPublicApi.h"
#include "platform/Dialog.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "platform/GlobalMemory.h"
#include "platform/Resources.h"
#include "platform/StringArray.h"
#include "ui/ModuleResources.h"
#include "ui/VokFlagNameDlg.h"

namespace {
const int kIconWidth = 48;
const int kIconHeight = 36;
const int kIconBits = 24;
}  // namespace

namespace {
// Whether the picture may go in: TRUE when it replaces no flag's picture, or
// the user answers Yes to the question that names the flag.
BOOL ConfirmReplacing(int category, const CString& path) {
  CVokFlagIndexObj* owner = GetFlagLibrary().PictureToReplace(category, path);
  if (!owner) return TRUE;
  CString text;
  if (!AfxLoadString(GetModuleInstance(), IDS_PICTURE_IN_USE, text)) text = u"%s";
  text.Replace(u"%s", owner->FlagID);
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDNO;
}
}  // namespace

int CVokFlagLibrary::AddFlag(int category, CWnd* pParent) {
  if (!m_bOpen) return 0;
  CString path;
  CStringArray files;
  if (!VokPictureSelectPicFile(1, 0, path, &files, pParent, 0)) return 0;

  CVokFlagIndexObj* entry = nullptr;
  try {
    entry = new CVokFlagIndexObj;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  entry->Category = category;
  {
    CVokFlagNameDlg dlg(entry, 0, pParent);
    if (dlg.DoModal() == IDCANCEL) {
      delete entry;
      return 0;
    }
  }

  CRect extent(0, 0, 0, 0);
  DWORD* pixels = VokPictureLoadPicFile(path, extent);
  if (!pixels) {
    delete entry;
    return 0;
  }
  int width = extent.right - extent.left, height = extent.bottom - extent.top;
  BYTE* bits = VokPublicMakeIcon(pixels, CSize(width, height), CRect(0, 0, width, height),
                                 CSize(kIconWidth, kIconHeight), kIconBits);
  GlobalFree(pixels);
  if (!bits) {
    delete entry;
    return 0;
  }
  entry->Icon.SetIcon(bits, CSize(kIconWidth, kIconHeight));

  // Copying the picture in replaces another flag's of that name, which
  // changes what that flag shows: only when the user says so.
  if (!ConfirmReplacing(category, path)) {
    delete entry;
    return 0;
  }

  // The entry joins its list before its picture is copied: the append is
  // the step that can fail without a trace, and the copy then undoes it by
  // taking the entry out again, so that a failed add leaves both the list
  // and the folder as they were.
  CVokObList* list = GetFlagList(category);
  try {
    list->AddTail(entry);
  } catch (CException* e) {
    e->Delete();
    delete entry;
    return 0;
  }
  if (!entry->ImportPicture(path)) {
    list->RemoveTail();
    delete entry;
    return 0;
  }
  m_bModified = TRUE;
  return 1;
}

int CVokFlagLibrary::DeleteFlag(int category, int index) {
  if (!m_bOpen || index < 0 || index >= GetFlagCount(category)) return 0;
  CVokObList* list = GetFlagList(category);
  POSITION pos = list->FindIndex(index);
  if (!pos) return 0;
  auto* entry = static_cast<CVokFlagIndexObj*>(list->GetAt(pos));
  if (!entry) return 0;
  if (CVokModuleRC::MessageBoxW(GetModuleInstance(), IDS_DELETE_CONFIRM, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return 0;

  // Index files written elsewhere may let several entries share a picture
  // (also across categories, through ".."); removing it for one of them
  // would lose the others at the next open.
  const bool shared = FindPictureOwner(category, entry->PicFile, entry) != nullptr;
  // The picture is only kept aside until the index without the entry is
  // written; if it cannot be moved, the entry goes all the same.
  if (!shared && !entry->PicFile.IsEmpty()) {
    CString picture = entry->GetPicPath();
    AFX_FILE_STATUS status;
    if (!picture.IsEmpty() && AfxGetFileStatus(picture, status)) RemovePictureWithIndex(picture);
  }
  list->DeleteAt(pos);
  m_bModified = TRUE;
  return 1;
}

int CVokFlagLibrary::RenameFlag(int category, int index, CWnd* pParent) {
  if (!m_bOpen) return 0;
  CVokFlagIndexObj* entry = GetFlagAt(category, index);
  if (!entry) return 0;
  CVokFlagNameDlg dlg(entry, 1, pParent);
  if (dlg.DoModal() == IDCANCEL) return 0;
  m_bModified = TRUE;
  return 1;
}
