#include "hostkit/LibraryApart.h"

#include "hostapi/VokPublicApi.h"
#include "platform/RelativePath.h"

namespace vokhostkit {

namespace {
constexpr int kCategories = 6;

// The module's category folders, with the backslash it joins them with.
CString CategoryFolder(int category) {
  const int c = category >= 0 && category < kCategories ? category : 0;
  return CString(u"Sub") + CString::FromUtf8(std::to_string(c + 1)) + u"\\";
}

// A bare file name of a category folder: the module follows it without
// walking it.
bool Bare(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  return name.Find(u'\\') < 0 && name.Find(u'/') < 0 && name.Find(u':') < 0 && name.Find(WCHAR(0)) < 0;
}

CString IndexPath(const std::string& folder) { return CString::FromOsBytes(folder) + u"/INDEX.FLG"; }

}  // namespace

CString ApartPicturePath(const std::string& folder, int category, const CString& picFile) {
  if (picFile.IsEmpty()) return CString();
  const CString sub = CategoryFolder(category);
  // A name with folders of its own is followed only while it stays inside
  // the library, below its root, as the module's entries follow it.
  CString inside;
  if (!Bare(picFile) && !AfxJoinInside(sub, picFile, inside)) return CString();
  return CString::FromOsBytes(folder) + u"\\" + sub + picFile;
}

void ApartLibrary::Load(const std::string& folder) {
  AFX_FILE_IDENTITY now;
  const bool present = AfxGetFileIdentity(IndexPath(folder), now) != FALSE;
  if (m_loaded && folder == m_folder && present == m_present && (!present || now == m_identity)) return;
  m_folder = folder;
  m_present = present;
  m_identity = now;
  m_loaded = true;
  m_matched = false;
  m_error.clear();
  // The identity was taken before the read: an index replaced meanwhile
  // has another at the next frame's look, and is read again then.
  m_read = VokReadIndexEntries(folder, m_entries, m_error);
}

bool ApartLibrary::IndexUnchanged() const {
  if (!m_loaded) return false;
  AFX_FILE_IDENTITY now;
  const bool present = AfxGetFileIdentity(IndexPath(m_folder), now) != FALSE;
  return present == m_present && (!present || now == m_identity);
}

CString ApartLibrary::FindPicture(const std::string& folder, const std::string& flagId, std::string& why) {
  why.clear();
  Load(folder);
  if (m_read == VokIndexRead::noIndex) {
    why = "the library holds no INDEX.FLG";
    return CString();
  }
  if (m_read != VokIndexRead::ok) {
    why = AfxFolderExists(CString::FromOsBytes(folder)) ? "the library cannot be read: " + m_error
                                                         : "there is no library folder " + folder;
    return CString();
  }
  // A frame asks for the flag of the frame before: the index is searched
  // once per flag and index read.
  if (!m_matched || m_matchedId != flagId) {
    const CString id = CString::FromUtf8(flagId);
    m_matches.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (!id.IsEmpty() && m_entries[i].flagId.CompareNoCase(id) == 0) m_matches.push_back(i);
    m_matchedId = flagId;
    m_matched = true;
  }
  const bool named = !m_matches.empty();
  CString missing;
  for (const size_t i : m_matches) {
    const VokIndexEntry& e = m_entries[i];
    // An open of the library's own prunes an entry without a picture name
    // or whose picture is proven gone, and then finds a later one of the
    // same name; one whose name leads outside it keeps, and fails on.
    if (e.picFile.IsEmpty()) continue;
    const CString path = ApartPicturePath(folder, e.category, e.picFile);
    if (path.IsEmpty()) {
      why = "its picture name leads outside the library folder; it is not drawn";
      return CString();
    }
    if (VokPublicDoesFileExist(path)) return path;
    if (missing.IsEmpty()) missing = path;
  }
  if (!missing.IsEmpty()) return missing;
  why = named ? "it has no picture in the library" : "it is not in the library";
  return CString();
}

}  // namespace vokhostkit
