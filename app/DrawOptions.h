// vokflag draw's options for what is painted and where, read by draw and by
// the other commands that paint its frames (vokflag video), so that the
// same options mean the same painting everywhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/DrawFrame.h"
#include "app/Options.h"

// Another command that paints as draw does: its name and help for the
// messages, and its own options, declared beside draw's.
struct DrawOptionsCaller {
  const char* name;   // "video"
  const char* usage;  // its help, printed for --help and named by usage errors
  void (*declare)(VokOptions& options);  // may be null
};

// A finite decimal number with nothing around it; nothing otherwise.
std::optional<double> VokParseNumber(const std::string& text);

// Reads draw's options into `r`; -1 when they are good, else the exit
// status after saying what is wrong (or after printing the help). With a
// caller (null is draw itself) the caller's options are parsed too, into
// *parsed, and -o is left to the caller: r.output stays empty.
int ReadDrawOptions(const std::vector<std::string>& args, DrawRequest& r, const DrawOptionsCaller* caller,
                    VokOptions* parsed);
