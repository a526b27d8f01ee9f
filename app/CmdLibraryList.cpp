// vokflag library list: every entry of every category of a flag library.
//
// The program reaches the library only through the framework and host
// services: it creates an object of the runtime class "CVokFlagLibrary" by
// name, reads the index file into it with its Serialize, has it write its
// XML form, and takes the entries from that XML. So what is listed is
// exactly what the module reads from the index file.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/Json.h"
#include "app/LibrarySession.h"
#include "app/Options.h"
#include "module/host/VokObject.h"
#include "module/host/VokXMLDOMDocObj.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/File.h"

namespace {
const char kUsage[] = "  vokflag library list [--library DIR] [--json]\n"
                      "                               every entry: category, position, FlagID, PicFile, names";
constexpr int kCategories = 6;

struct Entry {
  int category;
  int position;
  CString flagId, picFile, chnName, engName;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "vokflag library list: %s\n", message.c_str());
  return kExitFailed;
}

CString Attribute(CVokXMLDOMDocObj& doc, IXMLDOMNode* node, LPCWSTR name) {
  SVokXMLDataType rec(VOKXML_TYPE_TEXT);
  doc.GetNodeAttribute(node, name, rec);
  CString text(rec.value.pszText);
  rec.Clear();
  return text;
}

// The entries of the library's XML form, category by category.
std::vector<Entry> EntriesOf(CVokXMLDOMDocObj& doc, IXMLDOMNode* parent) {
  std::vector<Entry> entries;
  IXMLDOMNodePtr library = doc.GetFirstNameMatchChildNode(parent, u"CVokFlagIndexObj");
  for (int c = 0; library && c < kCategories; ++c) {
    IXMLDOMNodePtr slot = doc.GetFirstNameMatchChildNode(library, CString(u"LstFlag") + CString::FromUtf8(std::to_string(c)));
    IXMLDOMNodePtr list = doc.GetFirstNameMatchChildNode(slot, u"CVokObList");
    int position = 0;
    for (IXMLDOMNodePtr item = doc.GetFirstNameMatchChildNode(list, u"Item"); item;
         item = doc.GetNextNameMatchSiblingNode(item, u"Item"), ++position) {
      IXMLDOMNodePtr entry = doc.GetFirstNameMatchChildNode(item, u"CVokFlagIndexObj");
      IXMLDOMNodePtr data = doc.GetFirstNameMatchChildNode(entry, u"DataMember");
      entries.push_back({c, position, Attribute(doc, data, u"FlagID"), Attribute(doc, data, u"PicFile"),
                         Attribute(doc, data, u"ChnName"), Attribute(doc, data, u"EngName")});
    }
  }
  return entries;
}

int RunList(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--library").Switch("--json");
  if (!o.Parse(args) || !o.Positionals().empty()) {
    std::fprintf(stderr, "vokflag library list: %s\n%s\n",
                 o.Error().empty() ? "unexpected argument" : o.Error().c_str(), kUsage);
    return kExitUsage;
  }
  std::string why;
  std::string folder = VokLibraryFolderForRun(o.Get("--library"), why);
  if (folder.empty()) return Fail(why.empty() ? "the library folder name is empty" : why);
  CString indexPath = CString::FromUtf8(folder) + u"/INDEX.FLG";

  CObject* created = CRuntimeClass::CreateObject("CVokFlagLibrary");
  if (!created || !created->IsKindOf(RUNTIME_CLASS(CVokObject))) {
    delete created;
    return Fail("the flag module offers no CVokFlagLibrary class");
  }
  std::unique_ptr<CVokObject> library(static_cast<CVokObject*>(created));

  CFile file;
  CFileException openError;
  if (!file.Open(indexPath, CFile::modeRead | CFile::shareDenyWrite, &openError))
    return Fail(indexPath.ToUtf8() + ": " + openError.GetErrorText().ToUtf8());
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = indexPath;
    library->Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    std::string error = e->GetErrorText().ToUtf8();
    e->Delete();
    return Fail(indexPath.ToUtf8() + ": not a readable index file: " + error);
  }

  CVokXMLDOMDocObj doc(TRUE);
  std::vector<Entry> entries;
  {
    IXMLDOMNodePtr top = doc.GetDocumentNode();
    IXMLDOMNodePtr root = doc.CreateDOMNode(top, u"VokLibrary", 1);
    try {
      library->SerializeXML(&doc, root);
    } catch (CException* e) {
      std::string error = e->GetErrorText().ToUtf8();
      e->Delete();
      return Fail("the library could not be listed: " + error);
    }
    entries = EntriesOf(doc, root);
  }

  if (o.Has("--json")) {
    std::printf("[");
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      std::printf("%s\n  {\"category\": %d, \"position\": %d, \"FlagID\": %s, \"PicFile\": %s, \"ChnName\": %s, \"EngName\": %s}",
                  i ? "," : "", e.category, e.position, VokJsonString(e.flagId).c_str(), VokJsonString(e.picFile).c_str(),
                  VokJsonString(e.chnName).c_str(), VokJsonString(e.engName).c_str());
    }
    std::printf("%s]\n", entries.empty() ? "" : "\n");
  } else {
    std::printf("category\tposition\tFlagID\tPicFile\tChnName\tEngName\n");
    for (const Entry& e : entries)
      std::printf("%d\t%d\t%s\t%s\t%s\t%s\n", e.category, e.position, e.flagId.ToUtf8().c_str(), e.picFile.ToUtf8().c_str(),
                  e.chnName.ToUtf8().c_str(), e.engName.ToUtf8().c_str());
  }
  return kExitOk;
}

VokLibraryActionRegistration registration({"list", kUsage, &RunList});
}  // namespace
