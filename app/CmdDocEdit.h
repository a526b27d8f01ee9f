// vokflag doc edit: one flag object of a document in the flag parameters
// dialog, in a real window.
#pragma once

#include <string>
#include <vector>

extern const char kVokDocEditUsage[];
// The arguments after "doc edit"; gives the exit code.
int VokRunDocEdit(const std::vector<std::string>& args);
