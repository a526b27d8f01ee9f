// How the vokflag library actions work the flag parameters dialog: they
// run CVokFlagObj::Edit with a scripted person who clicks, types and looks
// at the dialog as a user would, then cancel it, so that only the library
// changes (the flag object is a scratch one). Which flags there are is
// learnt from the library's own fields, never from the texts the list
// paints (which drop a single '&', and are cut to fit): choosing a cell
// and pressing OK hands the entry's FlagID and PicFile to the flag object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/ScriptedPerson.h"

// One cell of the list: the entry's own FlagID and PicFile, and its names.
struct VokShownFlag {
  int category = 0;   // 0 countries, 1 organizations
  int index = 0;
  CString id, picFile, chinese, english;
};

// The flag in cell `index` of the category's list, as the dialog takes it
// over when the cell is chosen, with its names from the index file in
// `folder`; nothing when there is no such cell. Two runs of the dialog.
std::optional<VokShownFlag> VokShownFlagAt(const std::string& folder, int category, int index);

// The shown flag with that identifier (exact, else ignoring case),
// countries first; nothing when the dialog lists none. The dialog opens on
// the cell of the identifier a flag object holds, so each spelling tried
// costs a few runs of the dialog, whatever the library's size: the work
// grows with the library, never with its square.
std::optional<VokShownFlag> VokFindShownFlag(const std::string& folder, const CString& id);

// TRUE when some entry of any category carries the identifier (ignoring
// case), as the name dialog sees it; this reaches the categories that the
// dialog's list does not show. Changes nothing.
bool VokIdentifierTaken(const CString& id);

// The dialog's controls the actions use.
namespace vokdlg {
constexpr UINT kAdd = 1007, kRename = 1011, kDelete = 1016, kList = 1024, kSearchText = 1014;
constexpr UINT kCountries = 1022, kOrganizations = 1023, kSourceNone = 1001;
constexpr UINT kSearchId = 1309, kSearchChinese = 1318, kSearchEnglish = 1311;
constexpr UINT kNameId = 1017, kNameChinese = 1018, kNameEnglish = 1020;
constexpr UINT kFlagsTemplate = 220, kNameTemplate = 130;
inline UINT CategoryRadio(int category) { return category == 1 ? kOrganizations : kCountries; }
}  // namespace vokdlg

// The list's cell count and selection (-1 each when there is no list).
struct VokListView {
  int count = -1;
  int selected = -1;
};
VokListView VokReadList(CDialog& dialog);

// Runs the parameters dialog on a scratch flag object with the person
// given; the script should end the dialog itself.
void VokRunFlagsDialog(CScriptedPerson& person);

// Parses "countries" / "organizations"; nullopt for anything else.
std::optional<int> VokParseCategory(const std::string& text);
const char* VokCategoryName(int category);
