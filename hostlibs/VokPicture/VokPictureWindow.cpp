// Choosing a picture file and showing one in a window need the window layer,
// which is not built yet; each entry point says so.
#include "module/host/VokPicture.h"

#include "platform/Exceptions.h"

int VokPictureSelectPicFile(int, int, CString&, CStringArray*, CWnd*, int) { AfxNotBuiltYet("VokPictureSelectPicFile"); }
int VokPictureFileFillWnd(CWnd*, CString, int) { AfxNotBuiltYet("VokPictureFileFillWnd"); }
