/*
 * Holds the process-wide person in one atomic pointer and falls back to an unattended one, made on
 * first use, while that pointer is null.
 */
#include "platform/Person.h"

#include <atomic>
#include <cstdio>

namespace {
class CUnattendedPerson : public CPerson {
public:
  int ShowMessage(const AFX_MESSAGE_REQUEST& r) override {
    std::fprintf(stderr, "%s\n", r.text.ToUtf8().c_str());
    return AfxSafeAnswer(r.style);
  }
};

CUnattendedPerson* Unattended() {
  static CUnattendedPerson* p = new CUnattendedPerson;  // lives until exit
  return p;
}
std::atomic<CPerson*> g_person{nullptr};
}  // namespace

int AfxSafeAnswer(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
  }
}

CPerson* AfxGetPerson() {
  CPerson* p = g_person.load();
  return p ? p : Unattended();
}

// Only pointers change hands and nothing is deleted. The result is null while the default was in
// force, so handing it back later restores the default.
CPerson* AfxSetPerson(CPerson* person) { return g_person.exchange(person); }

int CScriptedPerson::ShowMessage(const AFX_MESSAGE_REQUEST& r) {
  m_shown.push_back(r);
  if (m_answers.empty()) {
    // Running out of answers is counted rather than treated as an error.
    ++m_unanswered;
    return AfxSafeAnswer(r.style);
  }
  int a = m_answers.front();
  m_answers.pop_front();
  return a;
}

void CScriptedPerson::Reset() {
  m_answers.clear();
  m_shown.clear();
  m_unanswered = 0;
}
