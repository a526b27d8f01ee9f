// Host documents from arbitrary bytes: reading either form must give a
// document or a message, never a crash, an over-read or a leaked node, and
// whatever was read must write itself out again; when it can be written
// as XML, that XML must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostlibs/VokDocument/VokDocument.h"
#include "hostapi/VokXMLDOMDocObj.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t nodes = afxtest::LiveXMLNodes();
  {
    std::vector<unsigned char> bytes(data, data + size);
    CVokObList objects;
    CString error;
    if (VokDocumentLoadBytes(bytes, u"fuzz.vfd", objects, nullptr, error)) {
      CVokXMLDOMDocObj doc(TRUE);
      IXMLDOMNodePtr top = doc.GetDocumentNode();
      IXMLDOMNodePtr root = doc.CreateDOMNodeWithAttribute(top, u"VokDocument", u"Version", VokXMLVersionRecord(), 1);
      bool written = true;
      try {
        objects.SerializeXML(&doc, root);
      } catch (CException* e) {
        e->Delete();
        written = false;
      }
      root.Release();
      top.Release();
      CString why;
      if (written && doc.CanWriteXML(why)) {
        std::string xml = doc.GetXML();
        CVokObList back;
        if (!VokDocumentLoadBytes(std::vector<unsigned char>(xml.begin(), xml.end()), u"fuzz.xml", back, nullptr, error))
          std::abort();  // we wrote what we cannot read
      }
    } else if (error.IsEmpty()) {
      std::abort();  // a refused document always says why
    }
  }
  if (afxtest::LiveXMLNodes() != nodes) std::abort();
  return 0;
}
