/*
 * Keeps an XML document as linked elements with interned names and writes it out as indented text.
 * Each addition first works out how many bytes it puts into that text and is refused when the
 * running total would pass the limit; otherwise links and total change together. The total
 * therefore has to match what Write produces byte for byte, so a change to the output format must
 * be made in the byte counts too.
 */
#include "hostlibs/VokModuleRC/XMLTree.h"

namespace {
const char kDeclaration[] = "<?xml version=\"1.0\"?>\n";

// The escape of one character of an attribute value, or null when it is
// written as it is. Control characters XML cannot carry at all only reach
// the text of a document that refuses to be saved (CanWriteXML); they are
// spelled as references there rather than raw.
const char* EscapeOf(char c) {
  static const char* const kControls[32] = {
      "&#0;", "&#1;", "&#2;", "&#3;", "&#4;", "&#5;", "&#6;", "&#7;", "&#8;", "&#9;", "&#10;",
      "&#11;", "&#12;", "&#13;", "&#14;", "&#15;", "&#16;", "&#17;", "&#18;", "&#19;", "&#20;", "&#21;",
      "&#22;", "&#23;", "&#24;", "&#25;", "&#26;", "&#27;", "&#28;", "&#29;", "&#30;", "&#31;"};
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '"': return "&quot;";
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, pass as
    // below 0x20 and index before the table.
    default: return static_cast<unsigned char>(c) < 0x20 ? kControls[static_cast<unsigned char>(c)] : nullptr;
  }
}
}  // namespace

XMLTree::XMLTree() {
  // The first element is the document itself, above the root; it takes name id 0, the empty
  // string, so interned names start at 1.
  m_elements.emplace_back();
  m_names.emplace_back();
  m_textBytes = sizeof kDeclaration - 1;
}

uint32_t XMLTree::Intern(std::string_view name) {
  auto it = m_ids.find(std::string(name));
  if (it != m_ids.end()) return it->second;
  uint32_t id = static_cast<uint32_t>(m_names.size());
  m_names.emplace_back(name);
  m_ids.emplace(m_names.back(), id);
  return id;
}

bool XMLTree::Find(std::string_view name, uint32_t& id) const {
  auto it = m_ids.find(std::string(name));
  if (it == m_ids.end()) return false;
  id = it->second;
  return true;
}

// Shares EscapeOf with Write so both agree: "a&b" counts 3 + 5 - 1 = 7 bytes, as "a&amp;b".
uint64_t XMLTree::EscapedBytes(std::string_view value) {
  uint64_t n = value.size();
  for (char c : value)
    if (const char* e = EscapeOf(c)) n += std::char_traits<char>::length(e) - 1;
  return n;
}

// At depth 1 an "item" without attributes takes 2 + 4 + 5 = 11 bytes when empty, and 4 + 8 + 7 =
// 19 once it has children.
uint64_t XMLTree::OwnBytes(const XMLElement* e) const {
  if (e->depth < 0) return sizeof kDeclaration - 1;
  uint64_t indent = 2 * uint64_t(e->depth), name = m_names[e->name].size(), attrs = 0;
  for (const XMLAttribute& a : e->attributes) attrs += m_names[a.name].size() + EscapedBytes(a.value) + 4;
  // "<name attrs />\n", or "<name attrs>\n" ... "</name>\n" around children.
  return e->first ? 2 * indent + 2 * name + attrs + 7 : indent + name + attrs + 5;
}

XMLElement* XMLTree::AddChild(XMLElement* parent, uint32_t name, bool atEnd) {
  uint64_t added = 2 * uint64_t(parent->depth + 1) + m_names[name].size() + 5;
  // A parent's first child turns "<p />" into "<p>" ... "</p>".
  if (!parent->first && parent->depth >= 0) added += 2 * uint64_t(parent->depth) + m_names[parent->name].size() + 2;
  if (m_textBytes + added > m_limit) return nullptr;
  // Elements and handles hold plain pointers to each other, so m_elements must never move existing
  // elements when it grows.
  XMLElement& e = m_elements.emplace_back();
  e.name = name;
  e.depth = parent->depth + 1;
  e.parent = parent;
  if (atEnd) {
    e.prev = parent->last;
    if (parent->last) parent->last->next = &e;
    else parent->first = &e;
    parent->last = &e;
  } else {
    e.next = parent->first;
    if (parent->first) parent->first->prev = &e;
    else parent->last = &e;
    parent->first = &e;
  }
  m_textBytes += added;
  return &e;
}

void XMLTree::Remove(XMLElement* element) {
  XMLElement* parent = element->parent;
  if (!parent) return;
  // What the element and everything under it add, walked without recursion.
  uint64_t removed = 0;
  // Counted before unlinking, while the links still stand. The climb stops at the element itself,
  // so its siblings are not counted.
  for (XMLElement* e = element; e;) {
    removed += OwnBytes(e);
    if (e->first) {
      e = e->first;
      continue;
    }
    while (e != element && !e->next) e = e->parent;
    e = e == element ? nullptr : e->next;
  }
  if (element->prev) element->prev->next = element->next;
  else parent->first = element->next;
  if (element->next) element->next->prev = element->prev;
  else parent->last = element->prev;
  // With no parent left, a second Remove returns early. The element stays in m_elements, so
  // pointers to it still point at an element.
  element->parent = element->next = element->prev = nullptr;
  if (!parent->first && parent->depth >= 0) removed += 2 * uint64_t(parent->depth) + m_names[parent->name].size() + 2;
  m_textBytes -= removed;
}

bool XMLTree::SetAttribute(XMLElement* element, uint32_t name, std::string value) {
  const uint64_t added = m_names[name].size() + EscapedBytes(value) + 4;
  for (XMLAttribute& a : element->attributes) {
    if (a.name != name) continue;
    const uint64_t old = m_names[name].size() + EscapedBytes(a.value) + 4;
    // The old bytes come off first, so a shorter value still fits in a document that is exactly at
    // its limit.
    if (m_textBytes - old + added > m_limit) return false;
    a.value = std::move(value);
    m_textBytes = m_textBytes - old + added;
    return true;
  }
  return AppendAttribute(element, name, std::move(value));
}

// Does not look for the name: the caller must know the element lacks it, or it would be written
// twice while AttributeOf finds only the first.
bool XMLTree::AppendAttribute(XMLElement* element, uint32_t name, std::string value) {
  const uint64_t added = m_names[name].size() + EscapedBytes(value) + 4;
  if (m_textBytes + added > m_limit) return false;
  element->attributes.push_back(XMLAttribute{name, std::move(value)});
  m_textBytes += added;
  return true;
}

const XMLAttribute* XMLTree::AttributeOf(const XMLElement* element, uint32_t name) const {
  for (const XMLAttribute& a : element->attributes)
    if (a.name == name) return &a;
  return nullptr;
}

std::string XMLTree::Write() const {
  std::string out;
  out.reserve(static_cast<size_t>(m_textBytes));
  out += kDeclaration;
  auto openTag = [&](const XMLElement* e) {
    out.append(2 * size_t(e->depth), ' ');
    out += '<';
    out += m_names[e->name];
    for (const XMLAttribute& a : e->attributes) {
      out += ' ';
      out += m_names[a.name];
      out += "=\"";
      for (char c : a.value) {
        if (const char* esc = EscapeOf(c)) out += esc;
        else out += c;
      }
      out += '"';
    }
    out += e->first ? ">\n" : " />\n";
  };
  auto closeTag = [&](const XMLElement* e) {
    out.append(2 * size_t(e->depth), ' ');
    out += "</";
    out += m_names[e->name];
    out += ">\n";
  };
  const XMLElement* top = &m_elements.front();
  // Starts below the document, whose negative depth would make a huge indent.
  for (const XMLElement* e = top->first; e;) {
    openTag(e);
    if (e->first) {
      e = e->first;
      continue;
    }
    // Up past every element whose last child this was, closing each.
    while (!e->next && e->parent != top) {
      e = e->parent;
      closeTag(e);
    }
    e = e->next;
  }
  return out;
}
