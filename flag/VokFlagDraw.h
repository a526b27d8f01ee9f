// The picture that Draw paints: the part of the target that the clip area
// shows, loaded scaled to the target size and, for the Wave map mode, waved;
// kept between frames while the file and the part stay the same.
#pragma once

#include "hostapi/VokTypes.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "wave/VisiblePart.h"

// A new global-memory picture of size.cx x size.cy pixels (rows bottom-up,
// freed by the caller with GlobalFree) holding the file scaled to that size,
// waved when mapMode is 1; null when the file is missing, the size is not
// positive or cannot be allocated, the picture service cannot read the file,
// or the wave map fails. The whole picture, kept nowhere.
tagCOLOR32* PreparePicture(const CString& path, CSize size, int mapMode);

// A prepared part: part.Columns() x part.Rows() pixels (rows in the
// picture's memory order) of what PreparePicture would give, the same bytes.
// Either kept for the next frames (owned by the kept pictures) or made for
// this call only (the holder frees it).
class CPreparedPart {
public:
  CPreparedPart() = default;
  CPreparedPart(const CPreparedPart&) = delete;
  CPreparedPart& operator=(const CPreparedPart&) = delete;
  ~CPreparedPart();
  // Prepares (or finds kept) the seen part of the file's picture at the
  // part's size (part.w x part.h, which must fit 32 bits) and map mode.
  // FALSE when the file is missing or cannot be read as a picture, or
  // memory runs out. An empty part gives TRUE and no pixels when the file
  // reads as a picture.
  BOOL Prepare(const CString& path, const VisiblePart& part, int mapMode);
  const tagCOLOR32* Pixels() const { return m_pixels; }

private:
  tagCOLOR32* m_pixels = nullptr;
  bool m_owned = false;
};

namespace vokflagdraw {
// What the kept pictures hold (for tests and docs/formats.md): at most
// kKeptEntries pictures and kKeptBytes bytes of pixels; a part over
// kKeptBytes is made for its frame only.
constexpr size_t kKeptEntries = 8;
constexpr size_t kKeptBytes = size_t(64) << 20;
size_t KeptCountForTesting();
size_t KeptBytesForTesting();
// Drops every kept picture (tests, benchmarks of a first frame).
void DropKeptPictures();
}  // namespace vokflagdraw
