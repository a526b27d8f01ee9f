// A picture fitted into its box keeping its shape ("contain"), as the hosts
// offer it beside the module's own stretching to the target rectangle.
#pragma once

#include <optional>

#include "platform/CString.h"
#include "platform/Geometry.h"

// How a picture meets its box: stretched to it (the module's target
// rectangle) or contained in it, keeping its aspect ratio and centred.
enum class PictureFit { Stretch, Contain };

// The fit for "stretch" or "contain" (in any letter case); nothing for any
// other text.
std::optional<PictureFit> PictureFitFromName(const char* name);

// The largest rectangle of the picture's aspect ratio inside the box, its
// sides rounded to whole pixels (at least 1), centred (an odd pixel left
// over goes right and down, in the box's own coordinates). The box itself
// when it or the picture has no area. On a frame whose pixels are
// `pixelAspect` times as wide as they are high (a frame's pixel aspect
// ratio) a picture of w x h square pixels shows as w / pixelAspect frame
// pixels wide and h high, so that it keeps its shape on the display; a
// pixel aspect that is not a positive finite number counts as square.
CRect ContainRect(const CRect& box, CSize picture, double pixelAspect = 1.0);

// The picture file's own size in pixels; nothing when it cannot be read as
// a picture. Remembered per file while its identity (device, inode, size,
// modification time) stays the same, so a host may ask on every frame. Safe
// from any thread.
std::optional<CSize> PictureSizeOf(const CString& path);
