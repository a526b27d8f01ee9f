// How the vokflag library actions work the flag parameters dialog: they
// run CVokFlagObj::Edit with a scripted person who clicks, types and reads
// the dialog as a user would, then cancel it, so that only the library
// changes (the flag object is a scratch one). What the user would see of
// the list (its cells' painted texts) is how the actions learn which flags
// there are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/ScriptedPerson.h"

// One cell of the list as painted in detail view.
struct VokShownFlag {
  int category = 0;   // 0 countries, 1 organizations
  int index = 0;
  CString id, chinese, english;
};

// Every flag the dialog shows, countries first; empty when the dialog
// could not be run.
std::vector<VokShownFlag> VokSurveyFlags();

// The shown flag with that identifier (exact, else ignoring case).
std::optional<VokShownFlag> VokFindShownFlag(const std::vector<VokShownFlag>& flags, const CString& id);

// TRUE when some entry of any category carries the identifier (ignoring
// case), as the name dialog sees it; this reaches the categories that the
// dialog's list does not show. Changes nothing.
bool VokIdentifierTaken(const CString& id);

// The dialog's controls the actions use.
namespace vokdlg {
constexpr UINT kAdd = 1007, kRename = 1011, kDelete = 1016, kList = 1024, kSearchText = 1014;
constexpr UINT kCountries = 1022, kOrganizations = 1023;
constexpr UINT kSearchId = 1309, kSearchChinese = 1318, kSearchEnglish = 1311;
constexpr UINT kNameId = 1017, kNameChinese = 1018, kNameEnglish = 1020;
constexpr UINT kFlagsTemplate = 220, kNameTemplate = 130;
inline UINT CategoryRadio(int category) { return category == 1 ? kOrganizations : kCountries; }
}  // namespace vokdlg

// Reads the list's cell count and selection and, for every cell, its
// painted texts (scrolling each into view, as a user would).
struct VokListView {
  int count = -1;
  int selected = -1;
  std::vector<VokShownFlag> cells;
};
VokListView VokReadList(CDialog& dialog, int category);

// Runs the parameters dialog on a scratch flag object with the person
// given; the script should end the dialog itself.
void VokRunFlagsDialog(CScriptedPerson& person);

// Parses "countries" / "organizations"; nullopt for anything else.
std::optional<int> VokParseCategory(const std::string& text);
const char* VokCategoryName(int category);
