#include "hostlibs/VokDocument/VokDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "hostapi/VokPublicApi.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileSave.h"
#include "platform/FileSystem.h"

const unsigned char kVokDocumentMagic[8] = {'V', 'O', 'K', 'D', 'O', 'C', 0x1A, 0x00};

namespace {
const WCHAR kRootElement[] = u"VokDocument";
// Documents are a few objects; anything far larger is not one of ours and
// is refused before it is read into memory.
constexpr ULONGLONG kMaxDocumentBytes = ULONGLONG(256) << 20;

CString Describe(CException* e) { return e->GetErrorText(); }

// Paths are relocated against the document only while it is being read,
// and against its full path, so that a relocated picture path does not
// depend on the directory the host was started in.
struct LoadingDocumentScope {
  explicit LoadingDocumentScope(const CString& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(AfxOsPath(path), ec);
    VokPublicSetLoadingDocument(ec ? path : AfxPathFromOs(full.lexically_normal().string()));
  }
  ~LoadingDocumentScope() { VokPublicSetLoadingDocument(CString()); }
};

bool ReadWholeFile(const CString& path, std::vector<BYTE>& bytes, CString& why) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    error.m_strFileName.Empty();  // the caller's message names the file
    why = error.GetErrorText();
    return false;
  }
  try {
    ULONGLONG length = file.GetLength();
    if (length > kMaxDocumentBytes) {
      why = u"the file is too large to be a document";
      return false;
    }
    bytes.resize(static_cast<size_t>(length));
    UINT got = length ? file.Read(bytes.data(), static_cast<UINT>(length)) : 0;
    bytes.resize(got);
    file.Close();
  } catch (CException* e) {
    why = Describe(e);
    e->Delete();
    return false;
  }
  return true;
}

bool StartsWithMagic(const std::vector<BYTE>& bytes) {
  return bytes.size() >= sizeof kVokDocumentMagic && std::memcmp(bytes.data(), kVokDocumentMagic, sizeof kVokDocumentMagic) == 0;
}

// An XML text starts, after an optional byte-order mark and white space,
// with '<'.
bool LooksLikeXML(const std::vector<BYTE>& bytes) {
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return i < bytes.size() && bytes[i] == '<';
}

// Reads into `into`; false with why set. Framework exceptions are turned
// into the message here.
bool ReadBinary(const std::vector<BYTE>& bytes, const CString& path, CVokObList& into, CString& why) {
  try {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = path;
    BYTE magic[sizeof kVokDocumentMagic];
    ar.Read(magic, sizeof magic);
    into.Serialize(ar);
    BYTE extra;
    if (ar.Read(&extra, 1) != 0) {
      why = u"there are bytes after the last object";
      return false;
    }
    ar.Close();
  } catch (CException* e) {
    why = Describe(e);
    e->Delete();
    return false;
  }
  return true;
}

bool ReadXML(const std::vector<BYTE>& bytes, CVokObList& into, CString& why) {
  CVokXMLDOMDocObj doc(FALSE);
  if (!doc.LoadXML(std::string(bytes.begin(), bytes.end()), why)) return false;
  IXMLDOMNodePtr top = doc.GetDocumentNode();
  IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(top, kRootElement);
  if (!root) {
    why = u"there is no VokDocument element";
    return false;
  }
  try {
    into.SerializeXML(&doc, root);
  } catch (CException* e) {
    why = Describe(e);
    e->Delete();
    return false;
  }
  return true;
}

// Only a regular file (a link's target) or a new name is written, and a
// read-only document is left alone; the file keeps its mode, owner and group.
bool WriteFileReplacing(const CString& path, const std::string& bytes, CString& why) {
  CFileSave save;
  CFileException error;
  if (!save.Begin(path, u"vok", &error)) {
    why = error.m_lOsError == EROFS ? CString(u"it is read-only") : CFileException(error.m_cause, error.m_lOsError).GetErrorText();
    return false;
  }
  try {
    if (!bytes.empty()) save.File().Write(bytes.data(), static_cast<UINT>(bytes.size()));
  } catch (CException* e) {
    why = Describe(e);
    e->Delete();
    return false;
  }
  if (!save.Commit()) {
    why = u"the finished file could not take its name";
    return false;
  }
  return true;
}
}  // namespace

VokDocumentForm VokDocumentFormForPath(const CString& path) {
  return path.GetLength() >= 4 && path.Right(4).CompareNoCase(u".xml") == 0 ? VOKDOC_XML : VOKDOC_BINARY;
}

BOOL VokDocumentLoad(const CString& path, CVokObList& objects, VokDocumentForm* pForm, CString& error) {
  std::vector<BYTE> bytes;
  CString why;
  if (!ReadWholeFile(path, bytes, why)) {
    error = path + u": cannot be read: " + why;
    return FALSE;
  }
  return VokDocumentLoadBytes(bytes, path, objects, pForm, error);
}

BOOL VokDocumentLoadBytes(const std::vector<unsigned char>& bytes, const CString& path, CVokObList& objects,
                          VokDocumentForm* pForm, CString& error) {
  CString why;
  VokDocumentForm form;
  if (StartsWithMagic(bytes)) {
    form = VOKDOC_BINARY;
  } else if (LooksLikeXML(bytes)) {
    form = VOKDOC_XML;
  } else {
    error = path + u": is not a document (it starts with neither the document signature nor XML)";
    return FALSE;
  }
  CVokObList read;
  bool ok;
  {
    LoadingDocumentScope loading(path);
    ok = form == VOKDOC_BINARY ? ReadBinary(bytes, path, read, why) : ReadXML(bytes, read, why);
  }
  if (!ok) {
    error = path + (form == VOKDOC_BINARY ? u": damaged document: " : u": damaged XML document: ") + why;
    return FALSE;
  }
  // Hand over only a complete document.
  while (!read.IsEmpty()) {
    CObject* o = read.GetHead();
    objects.AddTail(o);
    read.RemoveHead();
  }
  if (pForm) *pForm = form;
  return TRUE;
}

BOOL VokDocumentSave(const CString& path, CVokObList& objects, VokDocumentForm form, CString& error) {
  std::string bytes;
  try {
    if (form == VOKDOC_BINARY) {
      CMemFile file;
      CArchive ar(&file, CArchive::store);
      ar.m_strFileName = path;
      ar.Write(kVokDocumentMagic, sizeof kVokDocumentMagic);
      objects.Serialize(ar);
      ar.Close();
      bytes.assign(file.Bytes().begin(), file.Bytes().end());
    } else {
      CVokXMLDOMDocObj doc(TRUE);
      IXMLDOMNodePtr top = doc.GetDocumentNode();
      IXMLDOMNodePtr root = doc.CreateDOMNodeWithAttribute(top, kRootElement, u"Version", VokXMLVersionRecord(), 1);
      if (!root) {
        error = path + u": cannot be written: the XML document could not be built";
        return FALSE;
      }
      objects.SerializeXML(&doc, root);
      root.Release();
      CString why;
      if (!doc.CanWriteXML(why)) {
        error = path + u": cannot be written as XML: " + why;
        return FALSE;
      }
      bytes = doc.GetXML();
    }
  } catch (CException* e) {
    error = path + u": cannot be written: " + Describe(e);
    e->Delete();
    return FALSE;
  }
  CString why;
  if (!WriteFileReplacing(path, bytes, why)) {
    error = path + u": cannot be written: " + why;
    return FALSE;
  }
  return TRUE;
}

BOOL VokDocumentCanSave(const CString& path, CString& error) {
  // The same first step as a save: the temporary file beside the target is
  // made, then discarded, so every reason a save would refuse is met here.
  CFileSave save;
  CFileException why;
  if (save.Begin(path, u"vok", &why)) return TRUE;
  error = path + u": cannot be written: " +
          (why.m_lOsError == EROFS ? CString(u"it is read-only") : CFileException(why.m_cause, why.m_lOsError).GetErrorText());
  return FALSE;
}
