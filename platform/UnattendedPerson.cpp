// The person who stands in when nobody has been installed: nobody is at
// the screen, so every message goes to stderr and gets the safe answer.
// The interface's own functions live here with it, and the way every
// person writes a message on the terminal.
#include "platform/Person.h"
#include "platform/PrintableText.h"

#include <atomic>
#include <cstdio>

namespace {
class CUnattendedPerson : public CPerson {
public:
  int ShowMessage(const AFX_MESSAGE_REQUEST& r) override {
    std::fprintf(stderr, "%s\n", AfxTerminalMessage(r.text).c_str());
    return AfxSafeAnswer(r.style);
  }
};

CUnattendedPerson* Unattended() {
  static CUnattendedPerson* p = new CUnattendedPerson;  // lives until exit
  return p;
}
std::atomic<CPerson*> g_person{nullptr};

CString& MessagePrefix() {
  static CString prefix;
  return prefix;
}
}  // namespace

void AfxSetMessagePrefix(const CString& prefix) { MessagePrefix() = prefix; }

std::string AfxTerminalMessage(const CString& text) {
  CString line = MessagePrefix() + text;
  while (!line.IsEmpty() && (line[line.GetLength() - 1] == u'\n' || line[line.GetLength() - 1] == u'\r'))
    line = line.Left(line.GetLength() - 1);
  // The message's own line breaks read as spaces; any other control
  // character (a flag name from an index written elsewhere) as an escape.
  line.Replace(u'\n', u' ');
  line.Replace(u'\r', u' ');
  return AfxPrintable(line);
}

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
