// The host's caption documents: a list of objects stored in one file, in a
// binary form (the framework's archive) or an XML form (docs/formats.md,
// "Host documents").
//
// Reading never trusts the file: a document that cannot be read in full
// gives a message naming the file and leaves the caller's list as it was.
// Writing goes to a new file beside the target that replaces it only once
// complete, so an old document survives a failed save. Only a regular file
// (a link's target) or a new name is written: a device, a FIFO or a
// read-only document is refused, and a replaced file keeps its mode, owner
// and group.
#pragma once

#include "hostapi/VokObList.h"
#include "platform/CString.h"

#include <vector>

enum VokDocumentForm {
  VOKDOC_BINARY = 0,
  VOKDOC_XML = 1,
};

// The form a file name asks for: XML for a name ending in ".xml" (any
// letter case), binary for any other.
VokDocumentForm VokDocumentFormForPath(const CString& path);

// Reads the document (its form told by its content) and appends its objects
// to the list; pForm, when given, receives the form. FALSE with a message
// in error, the list unchanged, when the file cannot be read or is not a
// whole document of ours. While it reads, picture paths are relocated
// against the document's folder (VokPublicSetLoadingDocument).
BOOL VokDocumentLoad(const CString& path, CVokObList& objects, VokDocumentForm* pForm, CString& error);

// As VokDocumentLoad, for a document already in memory; path names it in
// messages and is the folder pictures are relocated against.
BOOL VokDocumentLoadBytes(const std::vector<unsigned char>& bytes, const CString& path, CVokObList& objects,
                          VokDocumentForm* pForm, CString& error);

// Writes the objects as a document of that form; FALSE with a message in
// error, any earlier file of that name unchanged, when it cannot be written
// (in XML: a text XML cannot carry; in either form: more bytes than a
// document may have, which could not be read back).
BOOL VokDocumentSave(const CString& path, CVokObList& objects, VokDocumentForm form, CString& error);

// Whether VokDocumentSave could write the file now, for asking before the
// user edits anything: TRUE when it could, FALSE with a message in error
// (as a save's) when it would refuse. Leaves nothing behind.
BOOL VokDocumentCanSave(const CString& path, CString& error);

// The most bytes a document may have, read or written: 256 MiB.
ULONGLONG VokDocumentSizeLimit();

namespace vokhosttest {
// Lowers (or raises) that limit, so that tests reach it with small
// documents; Reset gives back 256 MiB.
void SetDocumentSizeLimit(ULONGLONG bytes);
void ResetDocumentSizeLimit();
}  // namespace vokhosttest

// The bytes a binary document starts with.
extern const unsigned char kVokDocumentMagic[8];
