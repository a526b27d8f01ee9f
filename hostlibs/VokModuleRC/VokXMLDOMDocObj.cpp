#include "module/host/VokXMLDOMDocObj.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "hostlibs/VokModuleRC/Base64.h"
#include "platform/GlobalMemory.h"

struct CVokXMLDOMDocObj::Impl {
  pugi::xml_document doc;
};

namespace {
// A handle onto one node of a document. It remembers its document so that a
// node of another document is refused rather than written into.
class CVokXMLNode : public IXMLDOMNode {
public:
  CVokXMLNode(const CVokXMLDOMDocObj::Impl* owner, pugi::xml_node node) : m_owner(owner), m_node(node) {}
  const CVokXMLDOMDocObj::Impl* m_owner;
  pugi::xml_node m_node;
};

int g_failSkip = -1;  // successful creations left before one fails; -1: none

bool CreationShouldFail() {
  if (g_failSkip < 0) return false;
  if (g_failSkip == 0) {
    g_failSkip = -1;
    return true;
  }
  --g_failSkip;
  return false;
}

// Element and attribute names we write: a letter or '_' first, then
// letters, digits, '_', '-' or '.'. Anything else would make a document that
// cannot be read back.
bool IsName(const std::string& s) {
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(s[0])) return false;
  for (char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  return true;
}

std::string Utf8(LPCWSTR text) { return CString(text).ToUtf8(); }

template <typename T>
bool ParseDecimal(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end && p != text;
}
}  // namespace

CVokXMLDOMDocObj::CVokXMLDOMDocObj(BOOL bStoring) : m_pImpl(new Impl), m_bStoring(bStoring ? TRUE : FALSE) {}
CVokXMLDOMDocObj::~CVokXMLDOMDocObj() = default;

BOOL CVokXMLDOMDocObj::LoadXML(const std::string& text, CString& error) {
  m_bStoring = FALSE;
  pugi::xml_parse_result r = m_pImpl->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    m_pImpl->doc.reset();
    error = CString::FromUtf8(std::string(r.description()) + " at byte " + std::to_string(r.offset));
    return FALSE;
  }
  return TRUE;
}

std::string CVokXMLDOMDocObj::GetXML() const {
  std::ostringstream out;
  m_pImpl->doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// The node behind a handle, when it is one of this document's.
static pugi::xml_node NodeOf(const CVokXMLDOMDocObj::Impl* impl, IXMLDOMNode* p) {
  auto* n = dynamic_cast<CVokXMLNode*>(p);
  if (!n || n->m_owner != impl) return pugi::xml_node();
  return n->m_node;
}

static IXMLDOMNodePtr Wrap(const CVokXMLDOMDocObj::Impl* impl, pugi::xml_node node) {
  if (!node) return nullptr;
  return IXMLDOMNodePtr(new CVokXMLNode(impl, node));
}

IXMLDOMNodePtr CVokXMLDOMDocObj::GetDocumentNode() { return Wrap(m_pImpl.get(), m_pImpl->doc); }

IXMLDOMNodePtr CVokXMLDOMDocObj::CreateDOMNode(IXMLDOMNode* pParent, LPCWSTR name, int nWhere) {
  pugi::xml_node parent = NodeOf(m_pImpl.get(), pParent);
  if (!parent || (parent.type() != pugi::node_element && parent.type() != pugi::node_document)) return nullptr;
  std::string n = Utf8(name);
  if (!IsName(n) || CreationShouldFail()) return nullptr;
  pugi::xml_node child = nWhere == 0 ? parent.prepend_child(n.c_str()) : parent.append_child(n.c_str());
  return Wrap(m_pImpl.get(), child);
}

IXMLDOMNodePtr CVokXMLDOMDocObj::CreateDOMNodeWithAttribute(IXMLDOMNode* pParent, LPCWSTR name, LPCWSTR attrName,
                                                            SVokXMLDataType value, int nWhere) {
  if (!IsName(Utf8(attrName))) return nullptr;
  IXMLDOMNodePtr node = CreateDOMNode(pParent, name, nWhere);
  if (!node) return nullptr;
  if (SetNodeAttribute(node, attrName, value) != VOKXML_OK) {
    // Half an element would read back as a different one; take it out.
    pugi::xml_node made = NodeOf(m_pImpl.get(), node);
    made.parent().remove_child(made);
    return nullptr;
  }
  return node;
}

IXMLDOMNodePtr CVokXMLDOMDocObj::GetFirstNameMatchChildNode(IXMLDOMNode* pParent, LPCWSTR name) {
  pugi::xml_node parent = NodeOf(m_pImpl.get(), pParent);
  if (!parent) return nullptr;
  return Wrap(m_pImpl.get(), parent.child(Utf8(name).c_str()));
}

IXMLDOMNodePtr CVokXMLDOMDocObj::GetNextNameMatchSiblingNode(IXMLDOMNode* pNode, LPCWSTR name) {
  pugi::xml_node node = NodeOf(m_pImpl.get(), pNode);
  if (!node) return nullptr;
  return Wrap(m_pImpl.get(), node.next_sibling(Utf8(name).c_str()));
}

CString CVokXMLDOMDocObj::GetNodeName(IXMLDOMNode* pNode) {
  pugi::xml_node node = NodeOf(m_pImpl.get(), pNode);
  if (!node || node.type() != pugi::node_element) return CString();
  return CString::FromUtf8(node.name());
}

long CVokXMLDOMDocObj::GetNodeAttribute(IXMLDOMNode* pNode, LPCWSTR name, SVokXMLDataType& value) {
  pugi::xml_node node = NodeOf(m_pImpl.get(), pNode);
  if (!node || node.type() != pugi::node_element) return VOKXML_BAD_CALL;
  pugi::xml_attribute attr = node.attribute(Utf8(name).c_str());
  switch (value.nDataType) {
    case VOKXML_TYPE_TEXT: case VOKXML_TYPE_SHORT: case VOKXML_TYPE_WORD: case VOKXML_TYPE_BINARY: break;
    default: return VOKXML_BAD_CALL;
  }
  if (!attr) return VOKXML_MISSING;
  const char* text = attr.value();
  switch (value.nDataType) {
    case VOKXML_TYPE_TEXT: {
      CString s = CString::FromUtf8(text);
      auto* p = new (std::nothrow) WCHAR[size_t(s.GetLength()) + 1];
      if (!p) return VOKXML_BAD_CALL;
      std::memcpy(p, s.GetString(), (size_t(s.GetLength()) + 1) * sizeof(WCHAR));
      value.value.pszText = p;
      return VOKXML_OK;
    }
    case VOKXML_TYPE_SHORT: {
      SHORT v;
      if (!ParseDecimal(text, v)) return VOKXML_BAD_VALUE;
      value.value.nShort = v;
      return VOKXML_OK;
    }
    case VOKXML_TYPE_WORD: {
      WORD v;
      if (!ParseDecimal(text, v)) return VOKXML_BAD_VALUE;
      value.value.wWord = v;
      return VOKXML_OK;
    }
    default: {
      auto bytes = VokBase64Decode(text);
      if (!bytes || bytes->size() > 0xFFFFFFFFu) return VOKXML_BAD_VALUE;
      HGLOBAL h = nullptr;
      if (!bytes->empty()) {
        h = GlobalAlloc(GMEM_FIXED, bytes->size());
        if (!h) return VOKXML_BAD_CALL;
        std::memcpy(GlobalLock(h), bytes->data(), bytes->size());
      }
      value.value.binary.hData = h;
      value.value.binary.nBytes = static_cast<DWORD>(bytes->size());
      return VOKXML_OK;
    }
  }
}

long CVokXMLDOMDocObj::SetNodeAttribute(IXMLDOMNode* pNode, LPCWSTR name, SVokXMLDataType value) {
  pugi::xml_node node = NodeOf(m_pImpl.get(), pNode);
  std::string n = Utf8(name);
  if (!node || node.type() != pugi::node_element || !IsName(n)) return VOKXML_BAD_CALL;
  std::string text;
  switch (value.nDataType) {
    case VOKXML_TYPE_TEXT: text = Utf8(value.value.pszText); break;
    case VOKXML_TYPE_SHORT: text = std::to_string(value.value.nShort); break;
    case VOKXML_TYPE_WORD: text = std::to_string(value.value.wWord); break;
    case VOKXML_TYPE_BINARY: {
      const auto* bytes = static_cast<const unsigned char*>(GlobalLock(value.value.binary.hData));
      DWORD count = value.value.binary.nBytes;
      if (count && (!bytes || GlobalSize(value.value.binary.hData) < count)) return VOKXML_BAD_CALL;
      text = VokBase64Encode(bytes, count);
      break;
    }
    default: return VOKXML_BAD_CALL;
  }
  pugi::xml_attribute attr = node.attribute(n.c_str());
  if (!attr) attr = node.append_attribute(n.c_str());
  if (!attr || !attr.set_value(text.c_str())) return VOKXML_BAD_CALL;
  return VOKXML_OK;
}

void vokhosttest::FailXMLNodeCreation(int skip) { g_failSkip = skip < 0 ? 0 : skip; }
void vokhosttest::ResetXMLFaults() { g_failSkip = -1; }
