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
// TRUE when the name can stand for a file inside a category folder: not
// empty, no '\', '/' or ':' and not "." or "..". Picture names come from
// index files written elsewhere and must never lead outside the library.
BOOL IsPlainPictureName(const CString& name);
