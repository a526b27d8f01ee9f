// Choosing a picture file (through the person at the screen) and showing
// one in a window (through the window's device context).
#include <vector>

#include "hostlibs/VokPicture/PictureFormats.h"
#include "hostlibs/VokPicture/PictureNames.h"
#include "hostlibs/VokPicture/PictureTexts.h"
#include "hostapi/VokPicture.h"
#include "hostapi/VokPublicApi.h"
#include "platform/DC.h"
#include "platform/Person.h"
#include "platform/StringArray.h"

int VokPictureSelectPicFile(int, int, CString& path, CStringArray* pFiles, CWnd* pParent, int) {
  AFX_FILE_REQUEST request;
  request.title = vokpic::ChooserTitle();
  // Only what the decoders read (PictureFormats.h): a file the user can pick
  // here is one that can be added.
  const std::string patterns = vokpic::PictureFilePatterns(";");
  request.filter = CString::FromUtf8("Picture Files (" + patterns + ")|" + patterns + "||");
  request.path = path;
  request.owner = pParent ? pParent->m_hWnd : nullptr;
  if (!AfxGetPerson()->ChooseFile(request) || request.path.IsEmpty()) return 0;
  path = request.path;
  if (pFiles) {
    pFiles->RemoveAll();
    pFiles->Add(path);
  }
  return 1;
}

int VokPictureFileFillWnd(CWnd* pWnd, CString path, int) {
  if (!pWnd || !pWnd->m_hWnd) return 0;
  // Filling replaces what the window showed; a path that names no picture
  // leaves it blank.
  pWnd->m_hWnd->drawing.clear();
  AfxWindowDrawn(pWnd->m_hWnd);
  CRect client;
  pWnd->GetClientRect(&client);
  // A bare file name is looked up where the host says (PictureNames.h).
  path = vokpic::ResolveShownPath(path);
  if (client.IsRectEmpty() || path.IsEmpty() || !VokPublicDoesFileExist(path)) return 0;
  CSize size = client.Size();
  std::vector<tagCOLOR32> pixels(size_t(size.cx) * size_t(size.cy), tagCOLOR32{0, 0, 0, 0});
  if (!VokPictureZoomPicFile(path, pixels.data(), size, MIXMODE_REPLACE)) return 0;
  CClientDC dc(pWnd);
  dc.DrawPicture(client, reinterpret_cast<const DWORD*>(pixels.data()), size);
  return 1;
}
