// Relative paths that come from files written elsewhere (a picture name in an
// index file may hold folders and "..") and must be followed only as long as
// they stay inside the folder they are relative to.
#pragma once

#include "platform/CString.h"

// Joins `relative` to `base`, both relative to one root folder and both
// separated by '\' or '/', reading the components as the file system would:
// empty ones and "." stay where they are, ".." goes one folder up. Gives
// TRUE and the joined path, joined with '\' and without "." or "..", when it
// never climbs above the root and names something inside a folder below the
// root (a file of the root itself, such as its index, does not count).
// FALSE, `joined` then empty, for a path that leaves, and for one holding a
// ':' (a drive or a stream on the system's file system) or a NUL (which the
// OS would cut the path at).
BOOL AfxJoinInside(const CString& base, const CString& relative, CString& joined);
