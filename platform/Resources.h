// A module's resources: string tables (and, as they are added, dialog
// templates and the version record) in several languages, found through the
// module's instance handle as on Windows.
//
// The language is chosen once per lookup: the setting VOK_LANGUAGE (1033,
// 2052, 1028, or a locale name such as zh_CN) when set, otherwise the
// locale (LC_ALL, LC_MESSAGES, LANG): zh_CN and zh_SG give 2052, zh_TW,
// zh_HK and zh_MO give 1028, anything else 1033. A text missing in the chosen
// language is taken from English.
#pragma once

#include <cstddef>

#include "platform/CString.h"
#include "platform/WinTypes.h"

#define LANG_ID_ENGLISH_US 1033
#define LANG_ID_CHINESE_SIMPLIFIED 2052
#define LANG_ID_CHINESE_TRADITIONAL 1028

struct AFX_STRING_RESOURCE {
  WORD wLanguage;
  UINT nID;
  LPCWSTR pszText;
};

struct AFX_DIALOG_RESOURCE;   // dialog templates, defined with the window layer

struct AFX_VERSION_RESOURCE {
  WORD wLanguage;
  DWORD dwFileVersionMS, dwFileVersionLS;
  DWORD dwFileType;           // VFT_DLL for a library
  LPCWSTR pszFileDescription;
  LPCWSTR pszProductName;
  LPCWSTR pszCompanyName;
  LPCWSTR pszLegalCopyright;
};
#define VFT_APP 1u
#define VFT_DLL 2u

struct AFX_RESOURCE_TABLE {
  const AFX_STRING_RESOURCE* pStrings;
  size_t nStrings;
  const AFX_DIALOG_RESOURCE* pDialogs;
  size_t nDialogs;
  const AFX_VERSION_RESOURCE* pVersions;
  size_t nVersions;
  const char* pszManifest;    // the module's manifest text, or null
};

// Makes (or, with null, forgets) the resources of a module instance.
void AfxRegisterResourceTable(HINSTANCE hInstance, const AFX_RESOURCE_TABLE* table);
// The resources of a module instance, or null.
const AFX_RESOURCE_TABLE* AfxFindResourceTable(HINSTANCE hInstance);

// The language that lookups use now (see above).
WORD AfxGetResourceLanguage();
// The language a locale name or setting value stands for (1033 when unknown).
WORD AfxLanguageFromName(const char* name);

// The text with that id in the module's string table, in the current
// language or else English. FALSE (and an empty text) when there is none.
BOOL AfxLoadString(HINSTANCE hInstance, UINT nID, CString& text);
BOOL AfxLoadString(HINSTANCE hInstance, UINT nID, WORD wLanguage, CString& text);
// The Win32 form: copies at most bufferMax - 1 characters and a terminator;
// gives the number copied, 0 when there is no such string.
int LoadStringW(HINSTANCE hInstance, UINT nID, LPWSTR buffer, int bufferMax);
