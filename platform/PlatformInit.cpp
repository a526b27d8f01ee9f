// The framework's own serialisable classes are known from the start, before
// any module loads.
#include "platform/ObList.h"

__attribute__((constructor)) static void AfxRegisterFrameworkClasses() { AfxClassInit(RUNTIME_CLASS(CObList)); }
