// A person at a terminal, for the command line's questions.
#pragma once

#include "platform/Person.h"

// A person at a terminal: messages go to stderr; a question (Yes/No) is
// asked on the terminal and read from the input, where "y" or "yes" is Yes
// and anything else, the end of input included, is No. Dialogs and file
// choosers are not offered on a terminal.
class CTerminalPerson : public CPerson {
public:
  int ShowMessage(const AFX_MESSAGE_REQUEST& request) override;
};
