// XMLTree: the elements and attributes of one XML document in memory, and
// the one way they are written out as text.
//
// The document wrapper builds it when writing and the reader fills it when
// reading. It keeps only what our documents carry (elements and their
// attributes; text, comments and processing instructions are not kept) so
// that a large document costs a small multiple of its text. Elements live
// in one arena owned by the tree: nothing is freed one by one, and no walk
// recurses, however deep the document.
//
// The tree always knows how long its text would be (XMLTree::TextBytes), so
// a writer can refuse a document that would grow past a limit before it is
// built, rather than after it has filled the memory.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct XMLAttribute {
  uint32_t name;      // an id of XMLTree::NameOf
  std::string value;  // the value as read, UTF-8, unescaped
};

struct XMLElement {
  uint32_t name = 0;  // an id of XMLTree::NameOf; 0 for the document itself
  int32_t depth = -1;  // 0 for the root element, -1 for the document
  XMLElement* parent = nullptr;
  XMLElement* first = nullptr;  // children
  XMLElement* last = nullptr;
  XMLElement* next = nullptr;  // siblings
  XMLElement* prev = nullptr;
  std::vector<XMLAttribute> attributes;  // in document order, each name once
};

class XMLTree {
public:
  XMLTree();
  XMLTree(const XMLTree&) = delete;
  XMLTree& operator=(const XMLTree&) = delete;

  // The document node: the parent of the root element.
  XMLElement* Document() { return &m_elements.front(); }

  // The id of a name, added when new.
  uint32_t Intern(std::string_view name);
  // The id of a name already used in the tree; false when none has it, so
  // that looking for a name never grows the table.
  bool Find(std::string_view name, uint32_t& id) const;
  const std::string& NameOf(uint32_t id) const { return m_names[id]; }

  // A new element, the last (or first) child of parent; the caller checks
  // the name. Gives null when its text would take the tree past the limit.
  XMLElement* AddChild(XMLElement* parent, uint32_t name, bool atEnd = true);
  // Takes an element and everything under it out of the tree (its memory
  // stays in the arena until the tree goes).
  void Remove(XMLElement* element);
  // Sets an attribute, replacing one of the same name; false (nothing
  // changed) when the text would take the tree past the limit.
  bool SetAttribute(XMLElement* element, uint32_t name, std::string value);
  // Adds an attribute that the element does not have yet (the reader's
  // parser has refused doubles already), without looking for one; false as
  // above.
  bool AppendAttribute(XMLElement* element, uint32_t name, std::string value);
  // The attribute of that name, or null.
  const XMLAttribute* AttributeOf(const XMLElement* element, uint32_t name) const;

  // The bytes Write would give now.
  uint64_t TextBytes() const { return m_textBytes; }
  // The most bytes the text may take; additions past it are refused.
  void SetLimit(uint64_t bytes) { m_limit = bytes; }
  uint64_t Limit() const { return m_limit; }

  // The document as UTF-8 text: an XML declaration, then one element per
  // line indented by two spaces a level, attribute values escaped so that
  // any reader gives back exactly the value (tab, line feed and carriage
  // return as character references, since readers fold literal ones into
  // spaces). Empty elements are written "<name />".
  std::string Write() const;

private:
  // What one element adds to the text, its children not counted.
  uint64_t OwnBytes(const XMLElement* e) const;
  static uint64_t EscapedBytes(std::string_view value);

  std::deque<XMLElement> m_elements;  // [0] is the document
  std::vector<std::string> m_names;    // [0] is unused
  std::unordered_map<std::string, uint32_t> m_ids;
  uint64_t m_textBytes = 0;
  uint64_t m_limit = UINT64_MAX;
};
