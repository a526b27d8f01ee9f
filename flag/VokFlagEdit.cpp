/*
 * Hands every Edit call to AfxNotBuiltYet without using the parent window.
 */
#include "flag/VokFlagObj.h"
#include "platform/Exceptions.h"

int CVokFlagObj::Edit(CWnd*) { AfxNotBuiltYet("CVokFlagObj::Edit"); }
