/*
 * Prints each message to stderr and reads a reply from standard input only for Yes/No questions.
 */
#include "platform/TerminalPerson.h"

#include <cstdio>
#include <iostream>
#include <string>

int CTerminalPerson::ShowMessage(const AFX_MESSAGE_REQUEST& r) {
  std::fprintf(stderr, "%s\n", r.text.ToUtf8().c_str());
  if ((r.style & MB_TYPEMASK) != MB_YESNO) return AfxSafeAnswer(r.style);
  std::fprintf(stderr, "[y/N] ");
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) return IDNO;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  // Trailing spaces are gone by now, but a leading space or "YES" still gives No.
  return (line == "y" || line == "Y" || line == "yes" || line == "Yes") ? IDYES : IDNO;
}
