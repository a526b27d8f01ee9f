#include "hostlibs/VokModuleRC/XMLRead.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <memory>

#include "hostlibs/VokModuleRC/XMLEncoding.h"

namespace {
struct ParserDeleter {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

struct Reading {
  XML_Parser parser = nullptr;
  XMLTree* tree = nullptr;
  XMLElement* current = nullptr;
  std::string refusal;  // why the reading was stopped by us, not by expat
};

void Stop(Reading* r, const std::string& why) {
  if (r->refusal.empty()) r->refusal = why;
  XML_StopParser(r->parser, XML_FALSE);
}

void OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* r = static_cast<Reading*>(data);
  XMLElement* e = r->tree->AddChild(r->current, r->tree->Intern(name));
  if (!e) return Stop(r, "the document is larger than its text may be");
  // expat has already refused an attribute given twice (it marks each name
  // as it meets it, so the check costs the same for every attribute).
  size_t n = 0;
  while (atts[2 * n]) ++n;
  e->attributes.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (!r->tree->AppendAttribute(e, r->tree->Intern(atts[2 * i]), atts[2 * i + 1]))
      return Stop(r, "the document is larger than its text may be");
  r->current = e;
}

void OnEnd(void* data, const XML_Char*) {
  auto* r = static_cast<Reading*>(data);
  r->current = r->current->parent;
}

// expat takes any version that is "1." and more; XML 1.0 wants digits there.
void OnDeclaration(void* data, const XML_Char* version, const XML_Char*, int) {
  auto* r = static_cast<Reading*>(data);
  if (!version) return;  // a text declaration of an entity; there are none
  bool ok = std::strncmp(version, "1.", 2) == 0 && version[2];
  for (const char* p = version + 2; ok && *p; ++p) ok = *p >= '0' && *p <= '9';
  if (!ok) Stop(r, std::string("the XML version ") + version + " is not one of XML 1");
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Stop(static_cast<Reading*>(data), "the document has a document type declaration, which documents of ours never have");
}

std::string Where(XML_Parser p) {
  return " at line " + std::to_string(XML_GetCurrentLineNumber(p)) + ", column " +
         std::to_string(XML_GetCurrentColumnNumber(p) + 1) + " (byte " + std::to_string(XML_GetCurrentByteIndex(p)) + ")";
}
}  // namespace

bool VokReadXML(const void* text, size_t size, XMLTree& tree, std::string& error, const std::function<void()>& copied) {
  if (size > size_t(INT_MAX)) {
    error = "the text is too large to be read";
    return false;
  }
  VokXMLEncoding encoding;
  if (!VokFindXMLEncoding(static_cast<const unsigned char*>(text), size, encoding, error)) return false;
  if (encoding.converted.size() > size_t(INT_MAX)) {
    error = "the text is too large to be read";
    return false;
  }
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(encoding.force));
  if (!parser) {
    error = "there is not enough memory to read it";
    return false;
  }
  Reading r;
  r.parser = parser.get();
  r.tree = &tree;
  r.current = tree.Document();
  XML_SetUserData(r.parser, &r);
  XML_SetElementHandler(r.parser, &OnStart, &OnEnd);
  XML_SetXmlDeclHandler(r.parser, &OnDeclaration);
  XML_SetStartDoctypeDeclHandler(r.parser, &OnDoctype);
  XML_Status status;
  if (encoding.isConverted) {
    // The converted text is the parser's copy; expat reads it where it is.
    if (copied) copied();
    status = XML_Parse(r.parser, encoding.converted.data(), static_cast<int>(encoding.converted.size()), XML_TRUE);
  } else {
    // In one piece: expat then never parses a long element again from its
    // start as more text arrives. It parses from a buffer of its own.
    void* buffer = XML_GetBuffer(r.parser, static_cast<int>(size));
    if (!buffer) {
      error = "there is not enough memory to read it";
      return false;
    }
    if (size) std::memcpy(buffer, text, size);
    if (copied) copied();
    status = XML_ParseBuffer(r.parser, static_cast<int>(size), XML_TRUE);
  }
  if (status == XML_STATUS_OK) return true;
  error = (r.refusal.empty() ? std::string(XML_ErrorString(XML_GetErrorCode(r.parser))) : r.refusal) + Where(r.parser);
  return false;
}
