// The pictures Draw prepared, kept for the next frames: a host that paints
// the same flag at the same place frame after frame pays for one mix per
// frame. A kept picture is used only while the file still has the identity
// it had (device, inode, size, modification and change times), checked
// with one status call per frame; when any of them changed the part is
// prepared again, which reads the file again. Least recently used pictures
// go first when the bound is reached.
//
// Draw runs on one host thread at a time (the module takes no locks), so
// the list needs none either.
#include <list>

#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "hostapi/VokPicture.h"
#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"
#include "wave/WaveMap.h"

namespace {

struct KeptPicture {
  CString path;
  AFX_FILE_IDENTITY identity;
  bool wave = false;
  VisiblePart part;  // the picture's size and the part of it kept
  tagCOLOR32* pixels = nullptr;  // null for an empty part
  size_t bytes = 0;
};

class KeptPictures {
public:
  ~KeptPictures() { DropAll(); }
  KeptPicture* Find(const CString& path, const AFX_FILE_IDENTITY& identity, bool wave, const VisiblePart& part) {
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
      if (it->wave != wave || !(it->part == part) || it->path != path) continue;
      if (!(it->identity == identity)) {
        // The file changed: its old picture is of no more use.
        Drop(it);
        return nullptr;
      }
      m_list.splice(m_list.begin(), m_list, it);
      return &m_list.front();
    }
    return nullptr;
  }
  // Takes the picture over when it fits the bound; false leaves it to the
  // caller.
  bool Keep(KeptPicture picture) {
    if (picture.bytes > vokflagdraw::kKeptBytes) return false;
    m_list.push_front(std::move(picture));
    m_bytes += m_list.front().bytes;
    while (m_list.size() > vokflagdraw::kKeptEntries || m_bytes > vokflagdraw::kKeptBytes) Drop(std::prev(m_list.end()));
    return true;
  }
  void DropAll() {
    while (!m_list.empty()) Drop(m_list.begin());
  }
  size_t Count() const { return m_list.size(); }
  size_t Bytes() const { return m_bytes; }

private:
  void Drop(std::list<KeptPicture>::iterator it) {
    if (it->pixels) GlobalFree(it->pixels);
    m_bytes -= it->bytes;
    m_list.erase(it);
  }
  std::list<KeptPicture> m_list;
  size_t m_bytes = 0;
};

KeptPictures& Kept() {
  static KeptPictures kept;
  return kept;
}

// The part of the picture prepared afresh into a new global block (null for
// an empty part); FALSE when it cannot be.
BOOL PreparePart(const CString& path, bool wave, const VisiblePart& seen, tagCOLOR32*& pixels) {
  pixels = nullptr;
  const CSize size(LONG(seen.w), LONG(seen.h));
  const CRect part = seen.InPicture();
  const SIZE_T bytes = AfxPictureBytes(part.Width(), part.Height());
  if (seen.Empty()) return VokPictureZoomPicFilePart(path, nullptr, size, CRect(0, 0, 0, 0)) ? TRUE : FALSE;
  if (!bytes) return FALSE;
  if (!wave) {
    auto* picture = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
    if (!picture) return FALSE;
    if (!VokPictureZoomPicFilePart(path, picture, size, part)) {
      GlobalFree(picture);
      return FALSE;
    }
    pixels = picture;
    return TRUE;
  }
  // The waved part's columns read the same columns of the scaled picture,
  // over the rows that its boxes reach.
  int first = 0, last = 0;
  wave::SourceRowsFor(seen, &first, &last);
  const SIZE_T sourceBytes = AfxPictureBytes(part.Width(), last - first);
  if (!sourceBytes) return FALSE;
  auto* source = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, sourceBytes));
  if (!source) return FALSE;
  if (!VokPictureZoomPicFilePart(path, source, size, CRect(part.left, first, part.right, last))) {
    GlobalFree(source);
    return FALSE;
  }
  auto* waved = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
  const bool done = waved && wave::WavePart(seen, source, first, last, waved, 0.0, true);
  GlobalFree(source);
  if (!done) {
    if (waved) GlobalFree(waved);
    return FALSE;
  }
  pixels = waved;
  return TRUE;
}

}  // namespace

CPreparedPart::~CPreparedPart() {
  if (m_owned && m_pixels) GlobalFree(m_pixels);
}

BOOL CPreparedPart::Prepare(const CString& path, const VisiblePart& part, int mapMode) {
  AFX_FILE_IDENTITY identity;
  if (!AfxGetFileIdentity(path, identity)) return FALSE;
  const bool wave = mapMode == FLAG_MAP_WAVE;  // Ball and the Flares paint flat
  if (KeptPicture* kept = Kept().Find(path, identity, wave, part)) {
    m_pixels = kept->pixels;
    return TRUE;
  }
  tagCOLOR32* pixels = nullptr;
  if (!PreparePart(path, wave, part, pixels)) return FALSE;
  KeptPicture picture{path, identity, wave, part, pixels, size_t(part.Columns()) * size_t(part.Rows()) * 4};
  m_pixels = pixels;
  m_owned = !Kept().Keep(std::move(picture));
  return TRUE;
}

size_t vokflagdraw::KeptCountForTesting() { return Kept().Count(); }
size_t vokflagdraw::KeptBytesForTesting() { return Kept().Bytes(); }
void vokflagdraw::DropKeptPictures() { Kept().DropAll(); }
