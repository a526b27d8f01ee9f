// Categories of the flag library: six lists, each with its folder. Any value
// outside 0 to 5, negative ones included, counts as category 0.
#pragma once

#include "platform/CString.h"

#define FLAG_CATEGORY_COUNT 6
#define FLAG_CATEGORY_COUNTRIES 0
#define FLAG_CATEGORY_ORGANIZATIONS 1

// The index of the list that holds the category (0 to 5).
int FlagCategoryList(int category);
// The category's folder with its trailing backslash: "Sub1\" to "Sub6\".
LPCWSTR FlagCategoryFolder(int category);
// TRUE when the name is a bare file name of a category folder: not empty,
// no '\', '/' or ':' and not "." or "..".
BOOL IsPlainPictureName(const CString& name);
// Where a picture name of the category leads, relative to the library root
// and normalised ("..\Sub2\EU.png" of category 0 is "Sub2\EU.png"), for
// telling whether two entries name one file; empty for a name that leads
// outside the library or to a file of the root itself. Picture names come
// from index files written elsewhere, so they may hold folders and "..".
CString FlagPictureLocation(int category, const CString& picFile);
