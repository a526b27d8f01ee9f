/*
 * Maps module handles to their resource tables and finds strings in them by id and language.
 * Modules register a table first; a lookup then picks the language from the environment, searches
 * the table, and tries English when that language lacks the text. The map is shared by all threads
 * under one lock, while the tables are read outside it.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {
struct ResourceState {
  std::mutex lock;
  std::map<HINSTANCE, const AFX_RESOURCE_TABLE*> tables;
};
ResourceState& State() {
  static ResourceState* s = new ResourceState;  // outlives modules unloading at exit
  return *s;
}

LPCWSTR FindString(const AFX_RESOURCE_TABLE* t, UINT id, WORD lang) {
  if (!t) return nullptr;
  for (size_t i = 0; i < t->nStrings; ++i)
    if (t->pStrings[i].nID == id && t->pStrings[i].wLanguage == lang) return t->pStrings[i].pszText;
  return nullptr;
}
}  // namespace

void AfxRegisterResourceTable(HINSTANCE h, const AFX_RESOURCE_TABLE* table) {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // Only the pointer is stored, so the table must stay valid until it is replaced or forgotten.
  if (table)
    s.tables[h] = table;
  else
    s.tables.erase(h);
}

const AFX_RESOURCE_TABLE* AfxFindResourceTable(HINSTANCE h) {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.tables.find(h);
  return it == s.tables.end() ? nullptr : it->second;
}

WORD AfxLanguageFromName(const char* name) {
  if (!name || !*name) return LANG_ID_ENGLISH_US;
  std::string n(name);
  if (n == "2052") return LANG_ID_CHINESE_SIMPLIFIED;
  if (n == "1028") return LANG_ID_CHINESE_TRADITIONAL;
  if (n == "1033") return LANG_ID_ENGLISH_US;
  // "zh_CN.UTF-8", "zh-TW", "zh_HK@...": compare the language and territory.
  std::string key;
  // Lower case, underscores and a cut at the dot or at sign make the spellings comparable:
  // "zh-TW.UTF-8" becomes "zh_tw".
  for (char c : n) {
    if (c == '.' || c == '@') break;
    key.push_back(c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (key == "zh_cn" || key == "zh_sg") return LANG_ID_CHINESE_SIMPLIFIED;
  if (key == "zh_tw" || key == "zh_hk" || key == "zh_mo") return LANG_ID_CHINESE_TRADITIONAL;
  return LANG_ID_ENGLISH_US;
}

WORD AfxGetResourceLanguage() {
  // The first variable that is not empty decides, even when its value is unknown: that gives
  // English, and the later variables are not tried.
  if (const char* v = std::getenv("VOK_LANGUAGE"); v && *v) return AfxLanguageFromName(v);
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return AfxLanguageFromName(v);
  return LANG_ID_ENGLISH_US;
}

BOOL AfxLoadString(HINSTANCE h, UINT id, WORD lang, CString& text) {
  const AFX_RESOURCE_TABLE* t = AfxFindResourceTable(h);
  LPCWSTR s = FindString(t, id, lang);
  if (!s) s = FindString(t, id, LANG_ID_ENGLISH_US);
  text = s;
  return s != nullptr;
}

BOOL AfxLoadString(HINSTANCE h, UINT id, CString& text) { return AfxLoadString(h, id, AfxGetResourceLanguage(), text); }

int LoadStringW(HINSTANCE h, UINT id, LPWSTR buffer, int bufferMax) {
  CString text;
  if (!buffer || bufferMax <= 0) return 0;
  if (!AfxLoadString(h, id, text)) {
    buffer[0] = 0;
    return 0;
  }
  // One place is kept for the terminator: with room for 4, "Hello" is cut to "Hel" and 3 is
  // returned.
  int n = std::min(text.GetLength(), bufferMax - 1);
  std::memcpy(buffer, text.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}
