#include <map>
#include <mutex>
#include <string>

#include "hostapi/VokPublicApi.h"

LPCWSTR VokPublicToUnicode(LPCSTR text) {
  // Each distinct text is widened once and kept for the life of the
  // process, since callers do not release what they get.
  static std::mutex* lock = new std::mutex;
  static auto* texts = new std::map<std::string, std::u16string>;
  std::lock_guard<std::mutex> g(*lock);
  std::string key = text ? text : "";
  auto it = texts->find(key);
  if (it == texts->end()) it = texts->emplace(key, CString::FromUtf8(key).Str()).first;
  return it->second.c_str();
}
