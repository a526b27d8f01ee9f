// The flag object's records in the host's two document forms. Loading never
// consults the library: SrcLibID is taken as stored, and the picture path is
// only offered to the host for relocation.
#include "flag/VokFlagObj.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPublicApi.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

// Archive errors pass to the host's document code, which owns the file.
void CVokFlagObj::Serialize(CArchive& ar) {
  CVokObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(0);
    ar << static_cast<WORD>(SrcMode & 0xFFFF);
    ar << SrcLibID;
    ar << SrcPicFile;
    ar << static_cast<WORD>(MapMode & 0xFFFF);
    return;
  }
  WORD version = 0;
  ar >> version;
  // Every stored version has this layout; the host only hears of it.
  int converted = 0;
  VokVersionConvert(version, 0, converted, VokPublicToUnicode(GetRuntimeClass()->m_lpszClassName));
  SHORT value = 0;
  ar >> value;
  SrcMode = value;
  ar >> SrcLibID;
  ar >> SrcPicFile;
  ar >> value;
  MapMode = value;
  if (!SrcPicFile.IsEmpty()) VokPublicRelocateFile(SrcPicFile);
}

namespace {
// The field's low 16 bits, as stored in both forms.
SVokXMLDataType ShortRecord(int field) { return VokXMLShortRecord(static_cast<SHORT>(static_cast<WORD>(field & 0xFFFF))); }
}  // namespace

void CVokFlagObj::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr flag = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokFlagObj", u"Version", VokXMLVersionRecord(), 1);
    if (flag == nullptr) return;
    IXMLDOMNodePtr data = pDoc->CreateDOMNode(flag, u"DataMember", 1);
    if (data == nullptr) return;
    pDoc->SetNodeAttribute(data, u"SrcMode", ShortRecord(SrcMode));
    pDoc->SetNodeAttribute(data, u"SrcLibID", VokXMLTextRecord(SrcLibID));
    pDoc->SetNodeAttribute(data, u"SrcPicFile", VokXMLTextRecord(SrcPicFile));
    pDoc->SetNodeAttribute(data, u"MapMode", ShortRecord(MapMode));
    data.Release();
    IXMLDOMNodePtr base = pDoc->CreateDOMNode(flag, u"BaseObject", 1);
    if (base == nullptr) return;
    CVokObject::SerializeXML(pDoc, base);
    return;
  }

  IXMLDOMNodePtr flag = pDoc->GetFirstNameMatchChildNode(pNode, u"CVokFlagObj");
  if (flag == nullptr) return;
  VokXMLReadVersion(pDoc, flag);  // every version reads alike
  if (IXMLDOMNodePtr data = pDoc->GetFirstNameMatchChildNode(flag, u"DataMember")) {
    // A missing attribute gives 0 or the empty string rather than keeping
    // the old value.
    SrcMode = VokXMLReadShort(pDoc, data, u"SrcMode");
    SrcLibID = VokXMLReadText(pDoc, data, u"SrcLibID");
    SrcPicFile = VokXMLReadText(pDoc, data, u"SrcPicFile");
    MapMode = VokXMLReadShort(pDoc, data, u"MapMode");
  }
  if (IXMLDOMNodePtr base = pDoc->GetFirstNameMatchChildNode(flag, u"BaseObject")) CVokObject::SerializeXML(pDoc, base);
  if (!SrcPicFile.IsEmpty()) VokPublicRelocateFile(SrcPicFile);
}
