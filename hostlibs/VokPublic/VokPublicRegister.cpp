// The host's serialisable classes are known as soon as the host library is
// loaded, so that archives and documents can create them by name.
#include "hostapi/VokIconObj.h"
#include "hostapi/VokObList.h"
#include "hostapi/VokRelatedFileObj.h"

static void ForEachClass(void (*f)(CRuntimeClass*)) {
  f(RUNTIME_CLASS(CVokObject));
  f(RUNTIME_CLASS(CVokObList));
  f(RUNTIME_CLASS(CVokIconObj));
  f(RUNTIME_CLASS(CVokRelatedFileObj));
}

__attribute__((constructor)) static void VokPublicRegisterClasses() { ForEachClass(&AfxClassInit); }

// The records live in this library, so they must not outlive it.
__attribute__((destructor)) static void VokPublicUnregisterClasses() { ForEachClass(&AfxClassTerm); }
