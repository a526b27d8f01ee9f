// The picture library's own texts, in the languages of the module's
// resources: a host library ships its strings in its own string table, and
// they follow the language the module's texts are shown in
// (AfxGetResourceLanguage), English where a language has none.
#pragma once

#include "platform/CString.h"

namespace vokpic {

// The title of the chooser that picks a picture file.
CString ChooserTitle();

}  // namespace vokpic
