// The person who stands in when nobody has been installed: nobody is at
// the screen, so every message goes to stderr and gets the safe answer.
// The interface's own functions live here with it.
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

CPerson* AfxSetPerson(CPerson* person) { return g_person.exchange(person); }

void CPerson::WorkDialog(CDialog*) {}
BOOL CPerson::ChooseFile(AFX_FILE_REQUEST&) { return FALSE; }
