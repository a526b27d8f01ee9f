// The utility functions of VokPublic that the module calls.
#pragma once

#include "hostapi/VokTypes.h"
#include "platform/CString.h"
#include "platform/Geometry.h"

#include <cstddef>
#include <vector>

// Nonzero exactly when the path names an existing file (a folder is not
// one); 0 for an empty path.
int VokPublicDoesFileExist(LPCWSTR path);

// Makes icon bits (24-bit BGR, bottom-up rows padded to 4 bytes, allocated
// with new[]) of iconSize from the part `from` of a w x h picture of 32-bit
// pixels, area-averaged; null when the arguments are unusable.
BYTE* VokPublicMakeIcon(const DWORD* pixels, CSize size, CRect from, CSize iconSize, int bitsPerPixel);

// Mixes two pixels: a over b, straight alpha, in integers (docs/formats.md).
tagCOLOR32 VokPublicMixColor(tagCOLOR32 a, tagCOLOR32 b, int mode);
// Mixes a row of n pixels into dst, the same bytes as one VokPublicMixColor
// per pixel: order 0 puts src over dst, order 1 dst over src. One call per
// row instead of per pixel; opaque and transparent runs take short ways.
void VokPublicMixRow(tagCOLOR32* dst, const tagCOLOR32* src, size_t n, int order, int mode);

// Rewrites the path for a new location: the new location's folder with the
// path's file name. Gives 1 when the path changed.
int VokPublicChangeFilePath(CString& path, CString newLocation);

// After a document has been read: when the path names no file but a file of
// the same name lies in the folder of the document being loaded, the path
// becomes that file. Gives 1 when the path changed.
int VokPublicRelocateFile(CString& path);
// Tells the relocation service which document is being loaded (empty when
// none).
void VokPublicSetLoadingDocument(const CString& documentPath);

namespace vokhosttest {
// While recording is on, every path handed to VokPublicRelocateFile is kept;
// taking them gives them oldest first and empties the record. Off at start,
// so a host that never asks keeps nothing.
void RecordRelocateRequests(bool on);
std::vector<CString> TakeRelocateRequests();
}  // namespace vokhosttest

// The 8-bit (ASCII) text as wide text; the result lives as long as the
// process and is not released by the caller.
LPCWSTR VokPublicToUnicode(LPCSTR text);
