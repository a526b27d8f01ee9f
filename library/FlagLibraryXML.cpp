// The XML forms of a library entry and of the library. Reading the library
// only fills its lists from the document; it does not prune, categorise or
// open anything, which is the index file's business.
#include <string>

#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "module/host/VokXMLDOMDocObj.h"
#include "platform/Exceptions.h"

namespace {
// The index file's magic, which the library's XML form carries as "Desc".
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

void CVokFlagIndexObj::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  struct Field {
    LPCWSTR name;
    CString* value;
  } fields[] = {{u"FlagID", &FlagID},   {u"PicFile", &PicFile}, {u"ChnName", &ChnName},
                {u"ChnAbbr", &ChnAbbr}, {u"EngName", &EngName}, {u"EngAbbr", &EngAbbr}};

  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr entry = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokFlagIndexObj", u"Version", SVokXMLDataType(VOKXML_TYPE_WORD), 1);
    if (entry == nullptr) return;
    IXMLDOMNodePtr data = pDoc->CreateDOMNode(entry, u"DataMember", 1);
    if (data == nullptr) return;
    for (const Field& f : fields) pDoc->SetNodeAttribute(data, f.name, VokXMLTextRecord(*f.value));
    data.Release();
    IXMLDOMNodePtr icon = pDoc->CreateDOMNode(entry, u"Icon", 1);
    if (icon == nullptr) return;
    Icon.SerializeXML(pDoc, icon);
    icon.Release();
    IXMLDOMNodePtr base = pDoc->CreateDOMNode(entry, u"BaseObject", 1);
    if (base == nullptr) return;
    CVokObject::SerializeXML(pDoc, base);
    return;
  }

  IXMLDOMNodePtr entry = pDoc->GetFirstNameMatchChildNode(pNode, u"CVokFlagIndexObj");
  if (entry == nullptr) return;
  SVokXMLDataType record(VOKXML_TYPE_WORD);
  pDoc->GetNodeAttribute(entry, u"Version", record);  // every version reads alike
  if (IXMLDOMNodePtr data = pDoc->GetFirstNameMatchChildNode(entry, u"DataMember")) {
    for (const Field& f : fields) {
      record.Clear();
      record.nDataType = VOKXML_TYPE_TEXT;
      pDoc->GetNodeAttribute(data, f.name, record);
      *f.value = CString(record.value.pszText);
      record.Clear();
    }
  }
  if (IXMLDOMNodePtr icon = pDoc->GetFirstNameMatchChildNode(entry, u"Icon")) Icon.SerializeXML(pDoc, icon);
  if (IXMLDOMNodePtr base = pDoc->GetFirstNameMatchChildNode(entry, u"BaseObject")) CVokObject::SerializeXML(pDoc, base);
  record.Clear();
}

// The library element bears the entry class's name: documents written by
// earlier hosts name it so, and readers find it by that name.
void CVokFlagLibrary::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr library = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokFlagIndexObj", u"Version", SVokXMLDataType(VOKXML_TYPE_WORD), 1);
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
  SVokXMLDataType record(VOKXML_TYPE_WORD);
  pDoc->GetNodeAttribute(library, u"Version", record);  // every version reads alike
  record.Clear();
  if (IXMLDOMNodePtr data = pDoc->GetFirstNameMatchChildNode(library, u"DataMember")) {
    record.nDataType = VOKXML_TYPE_TEXT;
    pDoc->GetNodeAttribute(data, u"Desc", record);
    bool valid = CString(record.value.pszText) == kLibraryMagic;
    record.Clear();
    if (!valid) AfxThrowFileException(CFileException::invalidFile, -1, nullptr);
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
