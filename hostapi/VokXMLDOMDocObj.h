// CVokXMLDOMDocObj: the host's XML document (VokModuleRC). Objects write
// themselves into it and read themselves back through their SerializeXML,
// one element per object; the document decides the direction (IsStoring).
//
// Nodes come out in IXMLDOMNodePtr, each holding one reference that its
// receiver releases. Typed attribute values (SVokXMLDataType) are spelled
// as attribute text independent of the locale: code 0 the text itself,
// codes 4 and 6 decimal integers, code 17 base64 (docs/formats.md).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/VokXMLDataType.h"
#include "platform/CString.h"
#include "platform/XMLDOMNode.h"

// Results of the attribute calls.
#define VOKXML_OK 0L             // done
#define VOKXML_MISSING 1L        // no such attribute; the record is untouched
#define VOKXML_BAD_VALUE (-1L)   // the text does not spell a value of that type, or is out of range
#define VOKXML_BAD_CALL (-2L)    // null or foreign node, bad name, unknown type code, no memory

class CVokXMLDOMDocObj {
public:
  // An empty document, storing or loading.
  explicit CVokXMLDOMDocObj(BOOL bStoring = TRUE);
  ~CVokXMLDOMDocObj();
  CVokXMLDOMDocObj(const CVokXMLDOMDocObj&) = delete;
  CVokXMLDOMDocObj& operator=(const CVokXMLDOMDocObj&) = delete;

  // Replaces the content with the parsed text and switches to loading;
  // FALSE with a description in error (what, with its line, column and
  // byte; the content then empty) when the text is not well-formed XML 1.0
  // or has a document type declaration. The text is in the encoding its
  // declaration names (UTF-8 without one; docs/formats.md).
  BOOL LoadXML(const std::string& text, CString& error);
  BOOL LoadXML(const void* text, size_t size, CString& error);
  // As above, taking the text over: it is freed (text left empty) as soon
  // as the parser has its copy, so a large text is not held twice.
  BOOL LoadXML(std::vector<unsigned char>&& text, CString& error);
  // The most bytes GetXML may give: an element or attribute that would take
  // the text past it is not made (and CanWriteXML says so), so a document
  // too large to be read back is refused before it fills the memory.
  // Without it, no limit.
  void SetSizeLimit(ULONGLONG bytes);
  // FALSE, with the reason in error, when a text given to the document
  // holds a character that XML 1.0 cannot carry (U+0000 inside a string, a
  // control character other than tab, line feed and carriage return, a
  // lone surrogate, U+FFFE or U+FFFF; such a text is not written), or when
  // an element or attribute could not be made (no memory, the size limit):
  // the writers stop there, so GetXML would give only part of the document.
  BOOL CanWriteXML(CString& error) const;
  // The document as UTF-8 text with an XML declaration, indented.
  std::string GetXML() const;

  // Nonzero while writing, 0 while reading.
  int IsStoring() const { return m_bStoring; }

  // The document itself: the parent of its root element.
  IXMLDOMNodePtr GetDocumentNode();

  // A new element under the parent with one attribute already set; null
  // when the parent is null or not of this document, or is the document
  // and has its root element already, the name is not an element name,
  // the value cannot be written, or creation fails. nWhere 1
  // makes it the last child, 0 the first.
  IXMLDOMNodePtr CreateDOMNodeWithAttribute(IXMLDOMNode* pParent, LPCWSTR name, LPCWSTR attrName,
                                            SVokXMLDataType value, int nWhere);
  // A new element under the parent, placed as above; null on failure.
  IXMLDOMNodePtr CreateDOMNode(IXMLDOMNode* pParent, LPCWSTR name, int nWhere);
  // The first direct child element with exactly that name, or null.
  IXMLDOMNodePtr GetFirstNameMatchChildNode(IXMLDOMNode* pParent, LPCWSTR name);
  // The next sibling element after the node with exactly that name, or null.
  IXMLDOMNodePtr GetNextNameMatchSiblingNode(IXMLDOMNode* pNode, LPCWSTR name);
  // The element's name (empty for the document node or a foreign node).
  CString GetNodeName(IXMLDOMNode* pNode);

  // Reads the attribute as the record's type code says. On VOKXML_OK the
  // value is filled in: a text allocated with new[] (released by the
  // record's Clear), a number, or a new global memory block with its byte
  // count. Any other result leaves the record as it was.
  long GetNodeAttribute(IXMLDOMNode* pNode, LPCWSTR name, SVokXMLDataType& value);
  // Reads a text attribute straight into `text`, with no copy of it on the
  // way (a document may hold a text of any length); it ends at a U+0000 as
  // the record's text does. The results are GetNodeAttribute's, and on any
  // but VOKXML_OK the text is empty.
  long GetNodeText(IXMLDOMNode* pNode, LPCWSTR name, CString& text);
  // Writes the attribute from the record (a null text writes an empty one);
  // the caller keeps what the record points at. VOKXML_BAD_VALUE, nothing
  // written, for a text XML cannot carry (see CanWriteXML).
  long SetNodeAttribute(IXMLDOMNode* pNode, LPCWSTR name, SVokXMLDataType value);

  struct Impl;

private:
  BOOL Load(const void* text, size_t size, const std::function<void()>& copied, CString& error);

  std::unique_ptr<Impl> m_pImpl;
  BOOL m_bStoring;
};

// The readers that pair with VokXMLTextRecord and VokXMLShortRecord, so that
// an object's XML reading mirrors its writing a line for a line. Each takes
// what the record holds after GetNodeAttribute, whatever its result: a
// missing or unreadable attribute reads as the empty string or 0, never as
// the field's old value.
inline CString VokXMLReadText(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode, LPCWSTR name) {
  CString text;
  pDoc->GetNodeText(pNode, name, text);
  return text;
}
inline SHORT VokXMLReadShort(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode, LPCWSTR name) {
  SVokXMLDataType record(VOKXML_TYPE_SHORT);
  pDoc->GetNodeAttribute(pNode, name, record);
  return record.value.nShort;
}
// The element's "Version" (0 when missing), as every stored class writes it.
inline WORD VokXMLReadVersion(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) {
  SVokXMLDataType record(VOKXML_TYPE_WORD);
  pDoc->GetNodeAttribute(pNode, u"Version", record);
  return record.value.wWord;
}

namespace vokhosttest {
// The next element creation after `skip` successful ones fails (gives
// null), so that tests reach the paths that stop when a node cannot be made.
void FailXMLNodeCreation(int skip = 0);
void ResetXMLFaults();
}  // namespace vokhosttest
