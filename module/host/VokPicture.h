// VokPicture: choosing, loading, scaling and showing picture files.
#pragma once

#include "module/host/VokTypes.h"
#include "platform/CString.h"
#include "platform/Geometry.h"

class CStringArray;
class CWnd;

// Asks the person at the screen for a picture file; nonzero when one was
// chosen, the path then holding it.
int VokPictureSelectPicFile(int nMode, int nFlags, CString& path, CStringArray* pFiles, CWnd* pParent, int nExtra);

// Loads the picture file: its 32-bit pixels (straight BGRA, rows bottom-up)
// in a new global memory block that the caller frees with GlobalFree, with
// rect set to (0, 0, width, height); null (rect untouched) when the file
// cannot be read as a picture.
DWORD* VokPictureLoadPicFile(CString path, CRect& rect);

// Loads the picture file scaled to exactly size into the caller's block of
// size.cx x size.cy pixels (straight BGRA, rows bottom-up). Nonzero when the
// picture was drawn into the block; 0, with the block untouched, otherwise.
int VokPictureZoomPicFile(CString path, tagCOLOR32* pBuffer, CSize size, MIXMODE mode);

// Paints the picture file into the window; nonzero when it was painted.
int VokPictureFileFillWnd(CWnd* pWnd, CString path, int nFlags);
