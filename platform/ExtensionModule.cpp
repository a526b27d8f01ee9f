/*
 * Keeps track of which runtime classes belong to the process and which to each loaded module, so
 * that CRuntimeClass::FromName can search them all. AfxCoreBeginModuleLoad opens a collecting
 * phase, AfxClassInit fills the pending list, AfxInitExtensionModule files that list under the
 * module's state, and the CDynLinkLibrary constructor copies it and joins the search. One mutex
 * guards the shared state, and it is not recursive, so code holding it must not call another
 * function here that locks it.
 */
#include "platform/ExtensionModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/Resources.h"

namespace {

// Process-wide state of the loader. Never destroyed: modules unload during
// process exit, after ordinary static objects may already be gone.
struct LoaderState {
  std::mutex lock;
  std::vector<CRuntimeClass*> processClasses;
  // Non-null only between the raw entry hook and AfxInitExtensionModule; it decides where
  // AfxClassInit puts a class.
  HINSTANCE loading = nullptr;
  std::vector<CRuntimeClass*> pending;
  // Keyed by the address of the module's state structure, so the same object must be passed to
  // initialisation, library creation and termination.
  std::map<const AFX_EXTENSION_MODULE*, std::vector<CRuntimeClass*>> moduleClasses;
  std::vector<CDynLinkLibrary*> libraries;
  std::vector<std::string> events;
};

// Created on first use, so classes may register during static initialisation, whatever order the
// source files are initialised in.
LoaderState& State() {
  static LoaderState* s = new LoaderState;
  return *s;
}

}  // namespace

void AfxRecordLoadEvent(const std::string& event) {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.events.push_back(event);
}

// Returns a copy, so the caller can walk it without the lock while more events arrive.
std::vector<std::string> AfxGetLoadEvents() {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.events;
}

void AfxClearLoadEvents() {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.events.clear();
}

void AfxClassInit(CRuntimeClass* pClass) {
  if (!pClass) return;
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // Appended directly, since AfxRecordLoadEvent would try to take the lock already held here.
  s.events.push_back(std::string("class ") + pClass->m_lpszClassName);
  if (s.loading)
    s.pending.push_back(pClass);
  else
    s.processClasses.push_back(pClass);
}

void AfxClassTerm(CRuntimeClass* pClass) {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // Touches only the process's own classes; a module's classes stop being found when its library
  // object is destroyed.
  s.processClasses.erase(std::remove(s.processClasses.begin(), s.processClasses.end(), pClass), s.processClasses.end());
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // Modules loaded later come first, as a later module's chain entry is
  // searched before the ones that were there already.
  for (auto it = s.libraries.rbegin(); it != s.libraries.rend(); ++it)
    for (CRuntimeClass* c : (*it)->m_classList)
      if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  for (CRuntimeClass* c : s.processClasses)
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  return nullptr;
}

void AfxCoreBeginModuleLoad(HINSTANCE hInstance, const AFX_RESOURCE_TABLE* resources) {
  AfxRegisterResourceTable(hInstance, resources);
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.events.push_back("raw entry hook");
  s.loading = hInstance;
  // There is one pending list for the whole process, so module loads must follow one another and
  // not overlap.
  s.pending.clear();
}

void AfxCoreEndModuleUnload(HINSTANCE hInstance) {
  AfxRegisterResourceTable(hInstance, nullptr);
  AfxRecordLoadEvent("module unloaded");
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (!hModule) return FALSE;
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.events.push_back("init extension module");
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  // Must come before the module creates its CDynLinkLibrary, whose constructor looks the list up
  // by this address and otherwise starts with no classes.
  s.moduleClasses[&state] = s.pending;
  s.pending.clear();
  // From here on, newly registered classes count as the process's own again.
  s.loading = nullptr;
  return TRUE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.moduleClasses.find(&state);
  if (it != s.moduleClasses.end()) m_classList = it->second;
  s.libraries.push_back(this);
  s.events.push_back("dynlink library created");
}

CDynLinkLibrary::~CDynLinkLibrary() {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.libraries.erase(std::remove(s.libraries.begin(), s.libraries.end(), this), s.libraries.end());
  s.events.push_back("dynlink library destroyed");
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  // Libraries are gathered under the lock but deleted after it is released, because the destructor
  // takes the same lock and also erases from the list being walked.
  std::vector<CDynLinkLibrary*> doomed;
  {
    auto& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.events.push_back("term extension module");
    for (CDynLinkLibrary* lib : s.libraries)
      if (bAll || lib->m_hModule == state.hModule) doomed.push_back(lib);
    s.moduleClasses.erase(&state);
  }
  for (CDynLinkLibrary* lib : doomed) delete lib;
}

HINSTANCE AfxInstanceFromAddress(const void* address) {
  Dl_info info;
  // dladdr gives 0 when no loaded module contains the address, for instance one on the heap.
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}
