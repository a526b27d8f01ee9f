// What the picture service does with a picture named by its bare file
// name, as a library flag's preview is named once the dialog takes the
// flag over ("CHN.png", no folder). Such a name is never opened in the
// working folder: that would show whatever file of that name happens to lie
// where the program was started. A host that keeps a flag library registers
// where bare names are looked up instead; without one they show nothing.
#pragma once

#include <functional>

#include "platform/CString.h"

namespace vokpic {

// Gives the file that a bare name stands for, or an empty string.
using BareNameLookup = std::function<CString(const CString& name)>;

// Registers the lookup (an empty one removes it); the host's, for the run.
void SetBareNameLookup(BareNameLookup lookup);
// TRUE for a plain file name: not empty, no folder separator or drive
// colon, not "." or "..".
bool IsBareName(const CString& path);
// The file a path names for showing it: a path that is not a bare name as
// it is; a bare name through the registered lookup, else empty.
CString ResolveShownPath(const CString& path);

}  // namespace vokpic
