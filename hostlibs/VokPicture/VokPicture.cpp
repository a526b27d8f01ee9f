// The picture service is not built yet; each entry point says so.
#include "module/host/VokPicture.h"

#include "platform/Exceptions.h"

DWORD* VokPictureLoadPicFile(CString, CRect&) { AfxNotBuiltYet("VokPictureLoadPicFile"); }
int VokPictureZoomPicFile(CString, tagCOLOR32*, CSize, MIXMODE) { AfxNotBuiltYet("VokPictureZoomPicFile"); }
