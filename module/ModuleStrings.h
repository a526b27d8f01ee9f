// String ids of the module's messages. Every subsystem shows them, so they
// live here rather than with the dialogs in ui/ (which flag/ and library/
// never include); the strings themselves are in ui/StringTable.cpp.
#pragma once

// String ids of the module's messages.
#define IDS_FLAG_ID_EMPTY 1
#define IDS_FLAG_ID_EXISTS 2
#define IDS_DELETE_CONFIRM 3
#define IDS_LIBRARY_INIT_ERROR 4
#define IDS_INVALID_FLAG 5
// The question (Yes/No) asked before an added picture replaces another
// flag's picture of that name; %s is that flag's identifier.
#define IDS_PICTURE_IN_USE 6
