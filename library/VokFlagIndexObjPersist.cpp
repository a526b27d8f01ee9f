// The library entry's records: its archive form (inside INDEX.FLG) and its
// XML form (docs/formats.md), each field in the same order both ways.
#include "library/VokFlagIndexObj.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPublicApi.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Archive.h"

// Category is in neither this form nor the XML one, so reading leaves it at the value the object
// already had.
void CVokFlagIndexObj::Serialize(CArchive& ar) {
  CVokObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << WORD(0);
    ar << FlagID << PicFile << ChnName << ChnAbbr << EngName << EngAbbr;
  } else {
    WORD version;
    ar >> version;
    int converted = 0;
    // Whatever version this call lets through, the same six strings follow; converted is not
    // looked at afterwards.
    VokVersionConvert(version, 0, converted, VokPublicToUnicode("CVokFlagIndexObj"));
    ar >> FlagID >> PicFile >> ChnName >> ChnAbbr >> EngName >> EngAbbr;
  }
  // The icon must stay after the strings in both directions: the archive holds no field names, so
  // reading goes by position alone.
  Icon.Serialize(ar);
}

void CVokFlagIndexObj::SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  // Each row ties an attribute name to the member itself, so one table serves both writing and
  // reading.
  struct Field {
    LPCWSTR name;
    CString* value;
  } fields[] = {{u"FlagID", &FlagID},   {u"PicFile", &PicFile}, {u"ChnName", &ChnName},
                {u"ChnAbbr", &ChnAbbr}, {u"EngName", &EngName}, {u"EngAbbr", &EngAbbr}};

  if (pDoc->IsStoring()) {
    IXMLDOMNodePtr entry = pDoc->CreateDOMNodeWithAttribute(pNode, u"CVokFlagIndexObj", u"Version", VokXMLVersionRecord(), 1);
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
  VokXMLReadVersion(pDoc, entry);  // every version reads alike
  // Parts are found by name, and a missing one leaves its members as they were: without DataMember
  // the six strings keep their old values, while Icon and the base part are still read.
  if (IXMLDOMNodePtr data = pDoc->GetFirstNameMatchChildNode(entry, u"DataMember"))
    for (const Field& f : fields) *f.value = VokXMLReadText(pDoc, data, f.name);
  if (IXMLDOMNodePtr icon = pDoc->GetFirstNameMatchChildNode(entry, u"Icon")) Icon.SerializeXML(pDoc, icon);
  if (IXMLDOMNodePtr base = pDoc->GetFirstNameMatchChildNode(entry, u"BaseObject")) CVokObject::SerializeXML(pDoc, base);
}
