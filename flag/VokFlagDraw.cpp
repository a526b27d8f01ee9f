#include "flag/VokFlagObj.h"
#include "platform/Exceptions.h"

int CVokFlagObj::Draw(CRect, MIXMODE, CVokMemBlock*, const RECT*) { AfxNotBuiltYet("CVokFlagObj::Draw"); }
