// What the library's editing actions (add, delete, rename, search) share:
// their bad-usage report, the identifier's length, and finding the flag the
// flags dialog shows under an identifier. Each action works the flag
// parameters dialog as a user would (FlagDialogDriver.h) and then closes
// the library, which writes the index when something changed.
#pragma once

#include <optional>
#include <string>

#include "app/EditSession.h"
#include "app/FlagDialogDriver.h"
#include "platform/CString.h"

// Prints `error` and the line naming the action's help; gives kExitUsage.
int VokEditUsage(const char* usage, const std::string& error);

// What is wrong with an identifier for the name dialog (more than 6
// characters); empty when it fits.
std::string VokIdentifierProblem(const std::string& id);
// The flag the dialog shows under that identifier; nothing after one line
// on stderr saying why (in a category the dialog does not show, or not in
// the library at `folder`).
std::optional<VokShownFlag> VokFindOrTell(const std::string& id, const char* action, const std::string& folder);
// The same in the library of an open session, which is closed again when
// the flag is not found.
std::optional<VokShownFlag> VokFindOrClose(const std::string& id, const char* action, VokEditSession& session);
// The identifier that the index on disk gives the flag at that position of
// the category (-1: its last one, the flag just added), so that what is
// printed is what was stored (the name dialog drops spaces around it);
// `typed` when it cannot be read.
std::string VokStoredId(const std::string& folder, int category, int position, const std::string& typed);
