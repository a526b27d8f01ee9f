// Reading XML text into an XMLTree, with expat.
//
// Only well-formed XML 1.0 is read: whatever expat finds wrong (an
// undeclared entity, '<' or a lone '&' in an attribute, a character XML has
// no place for, "--" in a comment, a misplaced XML declaration, an
// attribute given twice, ...) refuses the text, and so does a version that
// is not "1." followed by digits. A document type declaration is refused
// as well: our documents have none, and without one no entity can be
// declared, so nothing expands and nothing outside the text is fetched.
//
// The encoding is found as xmllint finds it (XMLEncoding.h): a byte-order
// mark, else the declaration, else UTF-8; any encoding iconv knows is read.
// Where a text in another encoding than UTF-8, UTF-16, ISO-8859-1 and
// US-ASCII is refused, its line, column and byte are those of the text
// converted to UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "hostlibs/VokModuleRC/XMLTree.h"

// Fills the empty tree from the text; false with a description (what went
// wrong, with its line, column and byte) when the text is refused, the tree
// then in an unspecified state. The parser works on a copy of its own;
// copied, when given, is called as soon as that copy is made, so that a
// caller who owns the text can free it before the tree grows.
bool VokReadXML(const void* text, size_t size, XMLTree& tree, std::string& error,
                const std::function<void()>& copied = {});
