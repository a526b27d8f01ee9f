// The library's own files, by their paths relative to the library folder as
// spelled on disk ("Sub1/CHN.png", "Sub1/x/y.png"): reached through the
// descriptors of the library folder and of each folder below it, never
// through a link. A shared library folder is hostile ground: a link that
// another user plants in a category folder must not lead a delete, a
// set-aside, a copy or a journal's settling outside the library, nor onto
// the library's own index and lock.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/FolderHandle.h"

// The folder part of a relative path ("Sub1" of "Sub1/CHN.png") and its
// last component.
std::string FlagFolderPart(const std::string& rel);
std::string FlagLeafPart(const std::string& rel);
// TRUE when rel is a folder and a name inside the library (every part
// plain) whose first part is a spelling of a category folder ("Sub1" to
// "Sub6", in any letter case or normalisation): the only places the
// library ever changes.
bool FlagIsInCategoryFolder(const std::string& rel);
// Opens the folder of rel beneath the library folder rootOs; FALSE when it
// is not a path of a category folder or cannot be reached without passing
// through a link (errno ELOOP then).
BOOL FlagReachFolder(const std::string& rootOs, const std::string& rel, CFolderHandle& folder);
// The same for a path the module built (root, category folder, picture
// name): gives rel, its path relative to the library folder as on disk;
// FALSE when it leads elsewhere or through a link.
BOOL FlagReachPicture(const CString& root, const CString& path, CFolderHandle& folder, std::string& rel);
