// The shape of help texts on a terminal: lines that fit 80 columns, and the
// command a usage text belongs to, for the line that points at its help.
#pragma once

#include <string>

// `text` with every line longer than `width` columns broken at spaces; a
// description written over several lines is first joined into one. A
// continuation lines up with the line's description column (the text after
// a gap of two spaces or more), else with the arguments of a synopsis line
// ("  vokflag draw ..."), else with the line's own indent. A word longer
// than the room left stays whole on a line of its own.
std::string VokWrapHelp(const std::string& text, size_t width = 79);

// The command a usage text is for, from its synopsis lines: "draw",
// "library add"; for the synopses of several actions what they share
// ("doc"); empty when the text names none.
std::string VokUsageCommand(const char* usage);
