#include "hostapi/VokXMLDOMDocObj.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "hostlibs/VokModuleRC/Base64.h"
#include "hostlibs/VokModuleRC/XMLRead.h"
#include "hostlibs/VokModuleRC/XMLTree.h"
#include "platform/GlobalMemory.h"

struct CVokXMLDOMDocObj::Impl {
  std::unique_ptr<XMLTree> tree = std::make_unique<XMLTree>();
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
  CVokXMLNode(const CVokXMLDOMDocObj::Impl* owner, XMLElement* node) : m_owner(owner), m_node(node) {}
  const CVokXMLDOMDocObj::Impl* m_owner;
  XMLElement* m_node;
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

// UTF-8 of UTF-16, straight from the characters: the zero-terminated
// text, or `length` units when that is longer (a U+0000 inside). A lone
// surrogate, which no XML text can hold (the writer refuses it, see
// CanWriteXML), is kept in the tree in its three-byte form, so that the
// document read back from memory gives the string as it was: a file name
// byte that is not UTF-8 (CString::FromOsBytes) survives the library's
// listing.
std::string Utf8(LPCWSTR text, ULONGLONG length = 0) {
  std::string out;
  if (!text) return out;
  const char16_t* end = text + std::max<ULONGLONG>(length, std::char_traits<char16_t>::length(text));
  const char16_t* from = text;
  for (const char16_t* p = text; p < end; ++p) {
    const bool high = *p >= 0xD800 && *p < 0xDC00, low = *p >= 0xDC00 && *p < 0xE000;
    if (high && p + 1 < end && p[1] >= 0xDC00 && p[1] < 0xE000) {
      ++p;  // a pair: AppendUtf8 writes it
      continue;
    }
    if (!high && !low) continue;
    CString::AppendUtf8(out, from, p);
    out.push_back(static_cast<char>(0xE0 | (*p >> 12)));
    out.push_back(static_cast<char>(0x80 | ((*p >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (*p & 0x3F)));
    from = p + 1;
  }
  CString::AppendUtf8(out, from, end);
  return out;
}

// The UTF-16 units of UTF-8 that the reader (or the writer's own conversion)
// has checked.
size_t Utf16Units(std::string_view utf8) {
  size_t units = 0;
  for (unsigned char b : utf8) {
    if ((b & 0xC0) != 0x80) ++units;  // one per character...
    if ((b & 0xF8) == 0xF0) ++units;  // ...and two for one beyond U+FFFF
  }
  return units;
}

// Writes the Utf16Units(utf8) units of `utf8` to `out`. A lone surrogate the
// tree keeps in its three-byte form (see Utf8) comes back as that unit, so a
// file name byte that is not UTF-8 survives the round trip.
void DecodeUtf8(std::string_view utf8, WCHAR* w) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      *w++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
      *w++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      *w++ = char16_t(c);
    }
  }
}

// A new zero-terminated UTF-16 copy (new[]) of checked UTF-8; null when
// there is no memory for it.
WCHAR* VokUtf16FromUtf8(const std::string& utf8) {
  const size_t units = Utf16Units(utf8);
  auto* out = new (std::nothrow) WCHAR[units + 1];
  if (!out) return nullptr;
  DecodeUtf8(utf8, out);
  out[units] = 0;
  return out;
}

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
      char hex[64];
      // A file name's byte that is not UTF-8 travels as U+DC00 plus the
      // byte (CString::FromOsBytes): named so, the user knows what it is.
      if (c >= 0xDC80 && c <= 0xDCFF)
        std::snprintf(hex, sizeof hex, "U+%04X (the byte %02X of a name that is not UTF-8)", unsigned(c), unsigned(c - 0xDC00));
      else
        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
      return hex;
    }
  }
  return std::string();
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

BOOL CVokXMLDOMDocObj::LoadXML(const std::string& text, CString& error) { return LoadXML(text.data(), text.size(), error); }

BOOL CVokXMLDOMDocObj::LoadXML(const void* text, size_t size, CString& error) { return Load(text, size, {}, error); }

BOOL CVokXMLDOMDocObj::LoadXML(std::vector<unsigned char>&& text, CString& error) {
  std::vector<unsigned char> owned(std::move(text));
  return Load(owned.data(), owned.size(), [&owned] { std::vector<unsigned char>().swap(owned); }, error);
}

BOOL CVokXMLDOMDocObj::Load(const void* text, size_t size, const std::function<void()>& copied, CString& error) {
  m_bStoring = FALSE;
  m_pImpl->unwritable.clear();
  m_pImpl->incomplete.clear();
  // The old tree goes first: a document read again does not hold both.
  m_pImpl->tree.reset();
  auto tree = std::make_unique<XMLTree>();
  std::string why;
  bool ok = VokReadXML(text, size, *tree, why, copied);
  m_pImpl->tree = ok ? std::move(tree) : std::make_unique<XMLTree>();
  if (!ok) {
    error = CString::FromUtf8(why);
    return FALSE;
  }
  return TRUE;
}

void CVokXMLDOMDocObj::SetSizeLimit(ULONGLONG bytes) { m_pImpl->tree->SetLimit(bytes); }

BOOL CVokXMLDOMDocObj::CanWriteXML(CString& error) const {
  if (!m_pImpl->incomplete.empty()) {
    error = CString::FromUtf8(m_pImpl->incomplete);
    return FALSE;
  }
  if (m_pImpl->unwritable.empty()) return TRUE;
  error = CString::FromUtf8(m_pImpl->unwritable);
  return FALSE;
}

std::string CVokXMLDOMDocObj::GetXML() const { return m_pImpl->tree->Write(); }

// The writers stop at the first element or attribute that is not made; the
// reason is kept for CanWriteXML.
static void NoteTooLarge(CVokXMLDOMDocObj::Impl& impl) {
  if (!impl.incomplete.empty()) return;
  const ULONGLONG limit = impl.tree->Limit(), mib = ULONGLONG(1) << 20;
  impl.incomplete = "the XML text would take more than " +
                    (limit % mib == 0 ? std::to_string(limit / mib) + " MiB" : std::to_string(limit) + " bytes") +
                    ", the most a document may have (it could not be read back)";
}

// The element behind a handle, when it is one of this document's and still
// in it.
static XMLElement* NodeOf(const CVokXMLDOMDocObj::Impl* impl, IXMLDOMNode* p) {
  auto* n = dynamic_cast<CVokXMLNode*>(p);
  if (!n || n->m_owner != impl) return nullptr;
  return n->m_node;
}

static IXMLDOMNodePtr Wrap(const CVokXMLDOMDocObj::Impl* impl, XMLElement* node) {
  if (!node) return nullptr;
  return IXMLDOMNodePtr(new CVokXMLNode(impl, node));
}

// The first child of the parent from `from` on with that name, or null.
static XMLElement* NamedFrom(const XMLTree& tree, XMLElement* from, LPCWSTR name) {
  uint32_t id;
  if (!tree.Find(Utf8(name), id)) return nullptr;
  for (XMLElement* e = from; e; e = e->next)
    if (e->name == id) return e;
  return nullptr;
}

// The attribute text of a record: VOKXML_OK with text set, or why not. A
// text that XML cannot carry is noted for CanWriteXML.
static long AttributeText(CVokXMLDOMDocObj::Impl& impl, const std::string& n, const SVokXMLDataType& value, std::string& text) {
  switch (value.nDataType) {
    case VOKXML_TYPE_TEXT: {
      std::string bad = UnwritableIn(value.value.pszText);
      // A string longer than its zero-terminated text holds a U+0000, where
      // the text would end: written, the string would come back cut.
      if (bad.empty() && value.TextLength() > std::char_traits<char16_t>::length(value.value.pszText ? value.value.pszText : u""))
        bad = "U+0000";
      // Kept whole, so that the document still serves in memory (it is
      // read back from the tree, not from text); but its text would not be
      // XML, or would read back as another string, so a save that asks
      // CanWriteXML refuses and says why.
      if (!bad.empty() && impl.unwritable.empty())
        impl.unwritable = "the attribute " + n + " holds the character " + bad + ", which XML cannot carry";
      text = Utf8(value.value.pszText, value.TextLength());
      return VOKXML_OK;
    }
    case VOKXML_TYPE_SHORT: text = std::to_string(value.value.nShort); return VOKXML_OK;
    case VOKXML_TYPE_WORD: text = std::to_string(value.value.wWord); return VOKXML_OK;
    case VOKXML_TYPE_BINARY: {
      const auto* bytes = static_cast<const unsigned char*>(GlobalLock(value.value.binary.hData));
      DWORD count = value.value.binary.nBytes;
      if (count && (!bytes || GlobalSize(value.value.binary.hData) < count)) return VOKXML_BAD_CALL;
      text = VokBase64Encode(bytes, count);
      return VOKXML_OK;
    }
    default: return VOKXML_BAD_CALL;
  }
}

IXMLDOMNodePtr CVokXMLDOMDocObj::GetDocumentNode() { return Wrap(m_pImpl.get(), m_pImpl->tree->Document()); }

IXMLDOMNodePtr CVokXMLDOMDocObj::CreateDOMNode(IXMLDOMNode* pParent, LPCWSTR name, int nWhere) {
  XMLElement* parent = NodeOf(m_pImpl.get(), pParent);
  // A document has one root element: a second would make text no reader
  // takes.
  if (!parent || (parent->depth < 0 && parent->first)) return nullptr;
  std::string n = Utf8(name);
  if (!IsName(n)) return nullptr;
  XMLTree& tree = *m_pImpl->tree;
  if (CreationShouldFail()) {
    if (m_pImpl->incomplete.empty()) m_pImpl->incomplete = "the element " + n + " could not be made";
    return nullptr;
  }
  XMLElement* child = tree.AddChild(parent, tree.Intern(n), nWhere != 0);
  if (!child) {
    NoteTooLarge(*m_pImpl);
    return nullptr;
  }
  return Wrap(m_pImpl.get(), child);
}

IXMLDOMNodePtr CVokXMLDOMDocObj::CreateDOMNodeWithAttribute(IXMLDOMNode* pParent, LPCWSTR name, LPCWSTR attrName,
                                                            SVokXMLDataType value, int nWhere) {
  const std::string n = Utf8(attrName);
  if (!IsName(n)) return nullptr;
  // The value first: an element that could not carry it is never made.
  std::string text;
  if (AttributeText(*m_pImpl, n, value, text) != VOKXML_OK) return nullptr;
  IXMLDOMNodePtr node = CreateDOMNode(pParent, name, nWhere);
  if (!node) return nullptr;
  XMLTree& tree = *m_pImpl->tree;
  if (!tree.SetAttribute(NodeOf(m_pImpl.get(), node), tree.Intern(n), std::move(text))) {
    NoteTooLarge(*m_pImpl);
    // Half an element would read back as a different one; take it out.
    m_pImpl->tree->Remove(NodeOf(m_pImpl.get(), node));
    return nullptr;
  }
  return node;
}

IXMLDOMNodePtr CVokXMLDOMDocObj::GetFirstNameMatchChildNode(IXMLDOMNode* pParent, LPCWSTR name) {
  XMLElement* parent = NodeOf(m_pImpl.get(), pParent);
  if (!parent) return nullptr;
  return Wrap(m_pImpl.get(), NamedFrom(*m_pImpl->tree, parent->first, name));
}

IXMLDOMNodePtr CVokXMLDOMDocObj::GetNextNameMatchSiblingNode(IXMLDOMNode* pNode, LPCWSTR name) {
  XMLElement* node = NodeOf(m_pImpl.get(), pNode);
  if (!node) return nullptr;
  return Wrap(m_pImpl.get(), NamedFrom(*m_pImpl->tree, node->next, name));
}

CString CVokXMLDOMDocObj::GetNodeName(IXMLDOMNode* pNode) {
  XMLElement* node = NodeOf(m_pImpl.get(), pNode);
  if (!node || node->depth < 0) return CString();
  return CString::FromUtf8(m_pImpl->tree->NameOf(node->name));
}

long CVokXMLDOMDocObj::GetNodeText(IXMLDOMNode* pNode, LPCWSTR name, CString& text) {
  text.Empty();
  XMLElement* node = NodeOf(m_pImpl.get(), pNode);
  if (!node || node->depth < 0) return VOKXML_BAD_CALL;
  const XMLTree& tree = *m_pImpl->tree;
  uint32_t id;
  const XMLAttribute* attr = tree.Find(Utf8(name), id) ? tree.AttributeOf(node, id) : nullptr;
  if (!attr) return VOKXML_MISSING;
  // The tree holds well-formed UTF-8 (the parser's) or the writer's own
  // conversion, lone surrogates kept, so nothing is replaced on the way; the
  // text ends at a U+0000, as the record's does.
  const std::string_view utf8(attr->value.c_str());
  const size_t units = Utf16Units(utf8);
  if (units > size_t(INT_MAX)) return VOKXML_BAD_VALUE;
  DecodeUtf8(utf8, text.GetBuffer(int(units)));
  text.ReleaseBuffer(int(units));
  return VOKXML_OK;
}

long CVokXMLDOMDocObj::GetNodeAttribute(IXMLDOMNode* pNode, LPCWSTR name, SVokXMLDataType& value) {
  XMLElement* node = NodeOf(m_pImpl.get(), pNode);
  if (!node || node->depth < 0) return VOKXML_BAD_CALL;
  const XMLTree& tree = *m_pImpl->tree;
  uint32_t id;
  const XMLAttribute* attr = tree.Find(Utf8(name), id) ? tree.AttributeOf(node, id) : nullptr;
  switch (value.nDataType) {
    case VOKXML_TYPE_TEXT: case VOKXML_TYPE_SHORT: case VOKXML_TYPE_WORD: case VOKXML_TYPE_BINARY: break;
    default: return VOKXML_BAD_CALL;
  }
  if (!attr) return VOKXML_MISSING;
  const char* text = attr->value.c_str();
  switch (value.nDataType) {
    case VOKXML_TYPE_TEXT: {
      // Straight into the record's own buffer: a long text is not held
      // twice more on its way.
      WCHAR* p = VokUtf16FromUtf8(attr->value);
      if (!p) return VOKXML_BAD_CALL;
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
      auto bytes = VokBase64Decode(attr->value);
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
  XMLElement* node = NodeOf(m_pImpl.get(), pNode);
  std::string n = Utf8(name);
  if (!node || node->depth < 0 || !IsName(n)) return VOKXML_BAD_CALL;
  std::string text;
  if (long r = AttributeText(*m_pImpl, n, value, text); r != VOKXML_OK) return r;
  XMLTree& tree = *m_pImpl->tree;
  if (!tree.SetAttribute(node, tree.Intern(n), std::move(text))) {
    NoteTooLarge(*m_pImpl);
    return VOKXML_BAD_CALL;
  }
  return VOKXML_OK;
}

void vokhosttest::FailXMLNodeCreation(int skip) { g_failSkip = skip < 0 ? 0 : skip; }
void vokhosttest::ResetXMLFaults() { g_failSkip = -1; }
