// The picture that Draw paints: loaded scaled to the target size and, for
// the Wave map mode, waved.
#pragma once

#include "module/host/VokTypes.h"
#include "platform/CString.h"
#include "platform/Geometry.h"

// A new global-memory picture of size.cx x size.cy pixels (rows bottom-up,
// freed by the caller with GlobalFree) holding the file scaled to that size,
// waved when mapMode is 1; null when the file is missing, the size is not
// positive or cannot be allocated, the picture service cannot read the file,
// or the wave map fails.
tagCOLOR32* PreparePicture(const CString& path, CSize size, int mapMode);
