/*
 * Gets a library's flags by loading the index into the module's own library object, having that
 * object write itself as XML in memory, and walking the nodes. The node and attribute names looked
 * up here must match what SerializeXML writes. The caller's list is emptied first and filled only
 * after both steps succeed, so a failed read leaves it empty.
 */
#include "hostkit/LibraryIndex.h"

#include <memory>

#include "hostapi/VokObject.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {
// Slots LstFlag0 to LstFlag5 are visited; a further slot would be left out without an error.
constexpr int kCategories = 6;

// The text is copied into a CString before rec is cleared, so the result does not depend on rec.
CString Attribute(CVokXMLDOMDocObj& doc, IXMLDOMNode* node, LPCWSTR name) {
  SVokXMLDataType rec(VOKXML_TYPE_TEXT);
  doc.GetNodeAttribute(node, name, rec);
  CString text(rec.value.pszText);
  rec.Clear();
  return text;
}

// The entries of the library's XML form, category by category.
std::vector<VokIndexEntry> EntriesOf(CVokXMLDOMDocObj& doc, IXMLDOMNode* parent) {
  std::vector<VokIndexEntry> entries;
  IXMLDOMNodePtr library = doc.GetFirstNameMatchChildNode(parent, u"CVokFlagIndexObj");
  for (int c = 0; library && c < kCategories; ++c) {
    IXMLDOMNodePtr slot = doc.GetFirstNameMatchChildNode(library, CString(u"LstFlag") + CString::FromUtf8(std::to_string(c)));
    IXMLDOMNodePtr list = doc.GetFirstNameMatchChildNode(slot, u"CVokObList");
    // Counts from 0 again in each category: the third Item under LstFlag2 becomes category 2,
    // position 2, which ListLibraryFlags shows as "Sub3".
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
}  // namespace

VokIndexRead VokReadIndexEntries(const std::string& folder, std::vector<VokIndexEntry>& entries, std::string& error) {
  entries.clear();
  CString indexPath = CString::FromOsBytes(folder) + u"/INDEX.FLG";
  CObject* created = CRuntimeClass::CreateObject("CVokFlagLibrary");
  // The static_cast below checks nothing, so the kind is tested first.
  if (!created || !created->IsKindOf(RUNTIME_CLASS(CVokObject))) {
    delete created;
    error = "the flag module offers no CVokFlagLibrary class";
    return VokIndexRead::failed;
  }
  std::unique_ptr<CVokObject> library(static_cast<CVokObject*>(created));

  CFile file;
  CFileException openError;
  // The noIndex return leaves error untouched; ListLibraryFlags writes its own text for it.
  if (!file.Open(indexPath, CFile::modeRead | CFile::shareDenyWrite, &openError)) {
    // A library folder without an index holds no flags yet, as the module
    // sees it; a folder that is not there is no library.
    if (openError.m_cause == CFileException::fileNotFound && AfxFolderExists(CString::FromOsBytes(folder)))
      return VokIndexRead::noIndex;
    openError.m_strFileName.Empty();
    error = indexPath.ToOsBytes() + ": " + openError.GetErrorText().ToOsBytes();
    return VokIndexRead::failed;
  }
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName.Empty();  // the message names the file once, below
    library->Serialize(ar);
    // The archive is closed before the file it reads from.
    ar.Close();
    file.Close();
  } catch (CException* e) {
    error = indexPath.ToOsBytes() + ": not a readable index file: " + e->GetErrorText().ToOsBytes();
    // Framework exceptions are thrown by pointer and freed with Delete, after their text has been
    // read.
    e->Delete();
    return VokIndexRead::failed;
  }

  // Declared before the node pointers, so they are released first.
  CVokXMLDOMDocObj doc(TRUE);
  IXMLDOMNodePtr top = doc.GetDocumentNode();
  IXMLDOMNodePtr root = doc.CreateDOMNode(top, u"VokLibrary", 1);
  try {
    library->SerializeXML(&doc, root);
  } catch (CException* e) {
    error = "the library could not be listed: " + e->GetErrorText().ToUtf8();
    e->Delete();
    return VokIndexRead::failed;
  }
  entries = EntriesOf(doc, root);
  return VokIndexRead::ok;
}
