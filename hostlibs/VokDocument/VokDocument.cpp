#include "hostlibs/VokDocument/VokDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <string>
#include <vector>

#include "hostapi/VokPublicApi.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileSave.h"
#include "platform/FileSystem.h"
#include "platform/FolderMemo.h"

const unsigned char kVokDocumentMagic[8] = {'V', 'O', 'K', 'D', 'O', 'C', 0x1A, 0x00};

namespace {
const WCHAR kRootElement[] = u"VokDocument";
// Documents are a few objects; anything far larger is not one of ours and
// is refused before it is read into memory. The same limit holds for
// writing, in both forms, so that every document we write reads back.
constexpr ULONGLONG kDefaultMaxDocumentBytes = ULONGLONG(256) << 20;
ULONGLONG g_maxDocumentBytes = kDefaultMaxDocumentBytes;

// "256 MiB" for a whole number of MiB, else the bytes.
std::string SizeText(ULONGLONG bytes) {
  if (bytes % (ULONGLONG(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

CString TooLarge(ULONGLONG bytes) {
  return CString::FromUtf8("it would take " + std::to_string(bytes) + " bytes, more than the " + SizeText(g_maxDocumentBytes) +
                           " a document may have (it could not be read back)");
}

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
    if (length > g_maxDocumentBytes) {
      why = CString::FromUtf8("the file is too large to be a document (more than " + SizeText(g_maxDocumentBytes) + ")");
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
// with '<': in UTF-8 (or an 8-bit encoding it declares), or in UTF-16 of
// either byte order, told by its mark.
bool LooksLikeXML(const std::vector<BYTE>& bytes) {
  size_t i = 0, step = 1, low = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    i = 3;
  } else if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    i = 2;
    step = 2;
    low = bytes[0] == 0xFF ? 0 : 1;  // where the ASCII byte of a unit is
  }
  auto at = [&](size_t k) -> int {
    if (k + step > bytes.size()) return -1;
    if (step == 2 && bytes[k + 1 - low] != 0) return -1;
    return bytes[k + low];
  };
  while (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n') i += step;
  return at(i) == '<';
}

// Reads into `into`; false with why set. Framework exceptions are turned
// into the message here.
bool ReadBinary(std::vector<BYTE>&& bytes, const CString& path, CVokObList& into, CString& why) {
  try {
    CMemFile file(std::move(bytes));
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

bool ReadXML(std::vector<BYTE>&& bytes, CVokObList& into, CString& why) {
  CVokXMLDOMDocObj doc(FALSE);
  // The text goes as soon as the parser has its copy.
  if (!doc.LoadXML(std::move(bytes), why)) return false;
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
bool WriteFileReplacing(const CString& path, const void* bytes, size_t size, CString& why) {
  CFileSave save;
  CFileException error;
  if (!save.Begin(path, u"vok", &error)) {
    why = error.m_lOsError == EROFS ? CString(u"it is read-only") : CFileException(error.m_cause, error.m_lOsError).GetErrorText();
    return false;
  }
  try {
    // In pieces: a write takes at most a UINT of bytes.
    const auto* p = static_cast<const BYTE*>(bytes);
    for (size_t done = 0; done < size;) {
      UINT take = static_cast<UINT>(std::min<size_t>(size - done, size_t(1) << 30));
      save.File().Write(p + done, take);
      done += take;
    }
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
// Reads the document from the bytes, which it takes over (and frees as soon
// as they are no longer needed, so a large document is not held twice).
BOOL LoadOwned(std::vector<BYTE>&& bytes, const CString& path, CVokObList& objects, VokDocumentForm* pForm, CString& error) {
  // Each picture-file object checks that its file is there; the objects of
  // one document mostly share folders, and loading changes none, so each
  // folder a name is looked for in is read once for all of them.
  const CFolderMemoScope folders;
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
    ok = form == VOKDOC_BINARY ? ReadBinary(std::move(bytes), path, read, why) : ReadXML(std::move(bytes), read, why);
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
  return LoadOwned(std::move(bytes), path, objects, pForm, error);
}

BOOL VokDocumentLoadBytes(const std::vector<unsigned char>& bytes, const CString& path, CVokObList& objects,
                          VokDocumentForm* pForm, CString& error) {
  return LoadOwned(std::vector<BYTE>(bytes), path, objects, pForm, error);
}

BOOL VokDocumentSave(const CString& path, CVokObList& objects, VokDocumentForm form, CString& error) {
  // The bytes are written from where they were made: a large document is
  // not held twice.
  std::unique_ptr<CMemFile> binary;
  std::string xml;
  try {
    if (form == VOKDOC_BINARY) {
      binary = std::make_unique<CMemFile>();
      CArchive ar(binary.get(), CArchive::store);
      ar.m_strFileName = path;
      ar.Write(kVokDocumentMagic, sizeof kVokDocumentMagic);
      objects.Serialize(ar);
      ar.Close();
      if (binary->GetLength() > g_maxDocumentBytes) {
        error = path + u": cannot be written: " + TooLarge(binary->GetLength());
        return FALSE;
      }
    } else {
      CVokXMLDOMDocObj doc(TRUE);
      // The text's length is known as the document grows, so a document
      // too large to be read back stops growing there.
      doc.SetSizeLimit(g_maxDocumentBytes);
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
      xml = doc.GetXML();
    }
  } catch (CException* e) {
    error = path + u": cannot be written: " + Describe(e);
    e->Delete();
    return FALSE;
  }
  CString why;
  const bool written = binary ? WriteFileReplacing(path, binary->Bytes().data(), binary->Bytes().size(), why)
                              : WriteFileReplacing(path, xml.data(), xml.size(), why);
  if (!written) {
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

ULONGLONG VokDocumentSizeLimit() { return g_maxDocumentBytes; }
void vokhosttest::SetDocumentSizeLimit(ULONGLONG bytes) { g_maxDocumentBytes = bytes; }
void vokhosttest::ResetDocumentSizeLimit() { g_maxDocumentBytes = kDefaultMaxDocumentBytes; }
