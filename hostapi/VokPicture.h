// VokPicture: choosing, loading, scaling and showing picture files.
#pragma once

#include "hostapi/VokTypes.h"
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
// The same scaled picture, but only its part: columns part.left to
// part.right and memory rows part.top to part.bottom of the size.cx x
// size.cy result, into the caller's block of part.Width() x part.Height()
// pixels; the bytes are those of that part of the whole. An empty part
// writes nothing but still tells whether the file reads as a picture.
// Nonzero when done; 0, with the block untouched, when the file cannot be
// read as a picture or the part does not lie inside the size.
int VokPictureZoomPicFilePart(CString path, tagCOLOR32* pBuffer, CSize size, CRect part);

// Paints the picture file into the window; nonzero when it was painted.
int VokPictureFileFillWnd(CWnd* pWnd, CString path, int nFlags);
