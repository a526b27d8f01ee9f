// File operations on names exactly as the OS spells them, bytes and all,
// with no lookup of other spellings: what a record of one's own changes
// needs, so that undoing them later touches only the files they made.
#pragma once

#include <string>

#include "platform/WinTypes.h"

// TRUE when something (a link not followed) is there under that name.
BOOL AfxOsExists(const std::string& osPath);
// Removes that file (not a folder); TRUE when it was removed.
BOOL AfxOsRemove(const std::string& osPath);
// Renames from to to when nothing is there under to, in one step (another
// file made under that name meanwhile is never replaced); FALSE otherwise.
BOOL AfxOsRenameNoReplace(const std::string& from, const std::string& to);
// Puts the folder's entries (names made, renamed, removed) on the disk.
BOOL AfxOsSyncFolder(const std::string& osFolder);
// The folder part of an OS path ("." for a bare name).
std::string AfxOsFolderOf(const std::string& osPath);
