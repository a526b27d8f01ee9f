#include "hostapi/VokPublicApi.h"

#include <algorithm>
#include <climits>

#include "platform/FileSystem.h"

int VokPublicDoesFileExist(LPCWSTR path) { return AfxFileExists(path) ? 1 : 0; }

namespace {
int LastSeparator(const CString& s) { return std::max(s.ReverseFind(u'\\'), s.ReverseFind(u'/')); }
}  // namespace

int VokPublicChangeFilePath(CString& path, CString newLocation) {
  if (path.IsEmpty() || newLocation.IsEmpty()) return 0;
  CString name = path.Mid(LastSeparator(path) + 1);
  if (name.IsEmpty()) return 0;
  // The new location is a folder when it says so (a trailing separator) or
  // is one on disk; otherwise it is a file, such as the document itself, and
  // its folder is meant.
  CString folder = newLocation;
  WCHAR last = folder[folder.GetLength() - 1];
  if (last != u'\\' && last != u'/' && !AfxFolderExists(folder)) {
    int sep = LastSeparator(folder);
    folder = sep >= 0 ? folder.Left(sep + 1) : CString();
  }
  if (!folder.IsEmpty()) {
    WCHAR end = folder[folder.GetLength() - 1];
    if (end != u'\\' && end != u'/') folder += (folder.Find(u'/') >= 0 && folder.Find(u'\\') < 0) ? u'/' : u'\\';
  }
  CString changed = folder + name;
  if (changed == path) return 0;
  path = changed;
  return 1;
}

namespace {
CString& LoadingDocument() {
  static CString* path = new CString;
  return *path;
}
std::vector<CString>& RelocateRequests() {
  static auto* requests = new std::vector<CString>;
  return *requests;
}
bool g_recordRelocateRequests = false;
}  // namespace

void vokhosttest::RecordRelocateRequests(bool on) {
  g_recordRelocateRequests = on;
  if (!on) RelocateRequests().clear();
}

void VokPublicSetLoadingDocument(const CString& documentPath) { LoadingDocument() = documentPath; }

std::vector<CString> vokhosttest::TakeRelocateRequests() {
  std::vector<CString> taken;
  taken.swap(RelocateRequests());
  return taken;
}

int VokPublicRelocateFile(CString& path) {
  if (g_recordRelocateRequests) RelocateRequests().push_back(path);
  if (path.IsEmpty() || VokPublicDoesFileExist(path)) return 0;
  const CString& document = LoadingDocument();
  if (document.IsEmpty()) return 0;
  // Only the file name moves with the document; the rest of the stored
  // path belonged to the machine it was written on. A name longer than a
  // file name can be (each UTF-16 unit is a byte at least) names none.
  const int start = LastSeparator(path) + 1;
  if (path.GetLength() - start > NAME_MAX) return 0;
  CString name = path.Mid(start);
  if (name.IsEmpty() || name == u"." || name == u"..") return 0;
  int sep = LastSeparator(document);
  CString candidate = (sep >= 0 ? document.Left(sep + 1) : CString()) + name;
  if (!VokPublicDoesFileExist(candidate) || candidate == path) return 0;
  path = candidate;
  return 1;
}
