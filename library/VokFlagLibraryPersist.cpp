// The library's records: its archive form (the content of INDEX.FLG) and its
// XML form (docs/formats.md), each starting from the same magic. Reading
// either only fills the lists; it does not prune, categorise or open
// anything, which is the index file's business (FlagIndexFile.cpp).
#include <string>

#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPublicApi.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

namespace {
// The magic that opens the index file and that the library's XML form
// carries as "Desc".
const WCHAR kLibraryMagic[] = u"TARVELO_FLAG_LIBRARY_INDEX_FILE";

// A list reads whatever host objects its XML names, but every reader of the
// library's lists takes their elements as entries: anything else is removed
// again and the document refused. TRUE when something was removed.
BOOL DropForeignElements(CVokObList& list) {
  BOOL dropped = FALSE;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    POSITION here = pos;
    CObject* o = list.GetNext(pos);
    if (!o || !o->IsKindOf(RUNTIME_CLASS(CVokFlagIndexObj))) {
      list.DeleteAt(here);
      dropped = TRUE;
    }
  }
  return dropped;
}

CString ListElementName(int i) { return CString(u"LstFlag") + CString::FromUtf8(std::to_string(i)); }
}  // namespace

void CVokFlagLibrary::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kLibraryMagic);
    CVokObject::Serialize(ar);
    ar << WORD(0);
    for (CVokObList& list : m_FlagList) list.Serialize(ar);
    return;
  }
  CString magic;
  ar >> magic;
  if (magic != kLibraryMagic) AfxThrowFileException(CFileException::invalidFile, -1, nullptr);
  CVokObject::Serialize(ar);
  WORD version;
  ar >> version;
  int converted = 0;
  VokVersionConvert(version, 0, converted, VokPublicToUnicode("CVokFlagLibrary"));
  // The lists take only entries (see the constructor), each stored once.
  for (CVokObList& list : m_FlagList) list.Serialize(ar);
}

// The library element bears the entry class's name: documents written by
// earlier hosts name it so, and readers find it by that name.
void CVokFlagLibrary::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr library = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokFlagIndexObj", u"Version", VokXMLVersionRecord(), 1);
    if (library == nullptr) return;
    IXMLDOMNodePtr data = pDoc->CreateDOMNode(library, u"DataMember", 1);
    if (data == nullptr) return;
    CString magic(kLibraryMagic);
    pDoc->SetNodeAttribute(data, u"Desc", VokXMLTextRecord(magic));
    data.Release();
    for (int i = 0; i < FLAG_CATEGORY_COUNT; ++i) {
      IXMLDOMNodePtr list = pDoc->CreateDOMNode(library, ListElementName(i), 1);
      if (list == nullptr) return;
      m_FlagList[i].SerializeXML(pDoc, list);
    }
    IXMLDOMNodePtr base = pDoc->CreateDOMNode(library, u"BaseObject", 1);
    if (base == nullptr) return;
    CVokObject::SerializeXML(pDoc, base);
    return;
  }

  IXMLDOMNodePtr library = pDoc->GetFirstNameMatchChildNode(pNode, u"CVokFlagIndexObj");
  if (library == nullptr) return;
  VokXMLReadVersion(pDoc, library);  // every version reads alike
  if (IXMLDOMNodePtr data = pDoc->GetFirstNameMatchChildNode(library, u"DataMember")) {
    if (VokXMLReadText(pDoc, data, u"Desc") != kLibraryMagic)
      AfxThrowFileException(CFileException::invalidFile, -1, nullptr);
  }
  for (int i = 0; i < FLAG_CATEGORY_COUNT; ++i) {
    IXMLDOMNodePtr list = pDoc->GetFirstNameMatchChildNode(library, ListElementName(i));
    if (list == nullptr) return;
    try {
      m_FlagList[i].SerializeXML(pDoc, list);
    } catch (...) {
      DropForeignElements(m_FlagList[i]);
      throw;
    }
    if (DropForeignElements(m_FlagList[i])) AfxThrowArchiveException(CArchiveException::badClass);
  }
  if (IXMLDOMNodePtr base = pDoc->GetFirstNameMatchChildNode(library, u"BaseObject")) CVokObject::SerializeXML(pDoc, base);
}
