// The module file exports the flag object class and the two library
// functions, and nothing else of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {
// Returns the raw lines nm prints, demangled by -C. Neither its exit code nor its error text is
// looked at, so a run that prints nothing gives an empty list, which the test has to refuse
// itself.
std::vector<std::string> DefinedDynamicSymbols(const std::string& file) {
  std::vector<std::string> out;
  std::istringstream lines(RunProgram({"nm", "-D", "--defined-only", "-C", file}).out);
  for (std::string s; std::getline(lines, s);) out.push_back(s);
  return out;
}

// The trailing "@" is where nm puts the symbol version, so "VokFlagOpen@" takes VokFlagOpen with
// its version but not a longer name such as VokFlagOpenEx. "CVokFlagObj::" has no such end and
// takes any member of the class.
bool IsAllowed(const std::string& name) {
  static const char* const kPrefixes[] = {"CVokFlagObj::", "vtable for CVokFlagObj@", "typeinfo for CVokFlagObj@",
                                          "typeinfo name for CVokFlagObj@", "VokFlagOpen@", "VokFlagClose@"};
  for (const char* p : kPrefixes)
    if (name.rfind(p, 0) == 0) return true;
  return false;
}
}  // namespace

TEST(ModuleExports, OnlyTheFlagClassAndTheTwoFunctions) {
  auto lines = DefinedDynamicSymbols(VOK_MODULE_FILE);
  ASSERT_FALSE(lines.empty()) << "nm found no symbols in " << VOK_MODULE_FILE;
  std::vector<std::string> names;
  for (const std::string& l : lines) {
    // "ADDRESS TYPE NAME"; the version node itself is an absolute symbol.
    size_t a = l.find(' ');
    // The name is everything after the second space, since demangled names hold spaces of their
    // own, as in "vtable for CVokFlagObj". A line with fewer than two spaces leaves b at npos and
    // stops the test.
    size_t b = l.find(' ', a + 1);
    ASSERT_NE(b, std::string::npos) << l;
    std::string type = l.substr(a + 1, b - a - 1);
    std::string name = l.substr(b + 1);
    if (type == "A") continue;
    EXPECT_TRUE(IsAllowed(name)) << "exported and should not be: " << name;
    names.push_back(name);
  }
  // The loop above finds exports too many, this one exports too few: a member that is gone would
  // break no rule there.
  for (const char* must : {"CVokFlagObj::CVokFlagObj()", "CVokFlagObj::Draw(CRect, MIXMODE, CVokMemBlock*, RECT const*)",
                           "CVokFlagObj::Edit(CWnd*)", "CVokFlagObj::classCVokFlagObj", "CVokFlagObj::_GetBaseClass()",
                           "CVokFlagObj::GetThisClass()", "CVokFlagObj::CreateObject()",
                           "CVokFlagObj::operator=(CVokFlagObj const&)", "CVokFlagObj::GetRuntimeClass() const",
                           "CVokFlagObj::SerializeXML(CVokXMLDOMDocObj*, IXMLDOMNode*)",
                           "CVokFlagObj::Serialize(CArchive&)", "CVokFlagObj::RelocateRelatedFiles(CString)",
                           "CVokFlagObj::GetRelatedFiles(CVokObList*, GUID)", "vtable for CVokFlagObj",
                           "typeinfo for CVokFlagObj", "VokFlagOpen", "VokFlagClose"}) {
    bool found = false;
    // Adding "@" makes the prefix test a match of the whole signature up to the version.
    for (const std::string& n : names)
      if (n.rfind(std::string(must) + "@", 0) == 0) found = true;
    EXPECT_TRUE(found) << "not exported: " << must;
  }
}
