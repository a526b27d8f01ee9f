#include "hostapi/VokXMLDOMDocObj.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "hostlibs/VokModuleRC/Base64.h"
#include "platform/GlobalMemory.h"

struct CVokXMLDOMDocObj::Impl {
  pugi::xml_document doc;
  // The first text given that XML cannot carry, described; empty when none.
  std::string unwritable;
  // The first element or attribute that could not be made (memory ran
  // out), described: the writers stop where that happens, so what the
  // document holds is only the part before it.
  std::string incomplete;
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

// The first UTF-16 unit of the text that XML 1.0 has no character for, as
// "U+XXXX"; empty when every character can be written.
std::string UnwritableIn(LPCWSTR text) {
  for (const char16_t* p = text; p && *p; ++p) {
    const char16_t c = *p;
    bool bad = (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
    if (c >= 0xD800 && c < 0xDC00) {
      if (p[1] >= 0xDC00 && p[1] < 0xE000) {
        ++p;
        continue;
      }
      bad = true;
    } else if (c >= 0xDC00 && c < 0xE000) {
      bad = true;
    }
    if (bad) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
      return hex;
    }
  }
  return std::string();
}

// The well-formedness rules that the parser leaves to its caller.
std::string NotWellFormed(pugi::xml_document& doc) {
  int roots = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) ++roots;
    else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return "there is text outside the root element";
  }
  if (roots != 1) return roots == 0 ? "there is no root element" : "there is more than one root element";
  struct Walker : pugi::xml_tree_walker {
    std::string problem;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
          if (std::strcmp(a.name(), b.name()) == 0) {
            problem = std::string("the element ") + node.name() + " has the attribute " + a.name() + " twice";
            return false;
          }
      return true;
    }
  } walker;
  doc.traverse(walker);
  return walker.problem;
}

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
  // As a fragment, so that text outside the root element is kept and can be
  // refused below rather than dropped unseen.
  pugi::xml_parse_result r = m_pImpl->doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment,
                                                      pugi::encoding_utf8);
  if (!r) {
    m_pImpl->doc.reset();
    error = CString::FromUtf8(std::string(r.description()) + " at byte " + std::to_string(r.offset));
    return FALSE;
  }
  std::string problem = NotWellFormed(m_pImpl->doc);
  if (!problem.empty()) {
    m_pImpl->doc.reset();
    error = CString::FromUtf8(problem);
    return FALSE;
  }
  return TRUE;
}

BOOL CVokXMLDOMDocObj::CanWriteXML(CString& error) const {
  if (!m_pImpl->incomplete.empty()) {
    error = CString::FromUtf8(m_pImpl->incomplete);
    return FALSE;
  }
  if (m_pImpl->unwritable.empty()) return TRUE;
  error = CString::FromUtf8(m_pImpl->unwritable);
  return FALSE;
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
  if (!IsName(n)) return nullptr;
  pugi::xml_node child;
  if (!CreationShouldFail()) child = nWhere == 0 ? parent.prepend_child(n.c_str()) : parent.append_child(n.c_str());
  if (!child) {
    if (m_pImpl->incomplete.empty()) m_pImpl->incomplete = "the element " + n + " could not be made";
    return nullptr;
  }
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
    case VOKXML_TYPE_TEXT: {
      std::string bad = UnwritableIn(value.value.pszText);
      if (!bad.empty() && m_pImpl->unwritable.empty())
        m_pImpl->unwritable = "the attribute " + n + " holds the character " + bad + ", which XML cannot carry";
      text = Utf8(value.value.pszText);
      break;
    }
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
  if (!attr || !attr.set_value(text.c_str())) {
    if (m_pImpl->incomplete.empty()) m_pImpl->incomplete = "the attribute " + n + " could not be made";
    return VOKXML_BAD_CALL;
  }
  return VOKXML_OK;
}

void vokhosttest::FailXMLNodeCreation(int skip) { g_failSkip = skip < 0 ? 0 : skip; }
void vokhosttest::ResetXMLFaults() { g_failSkip = -1; }
