/*
 * Shows message boxes whose text comes from string resources, handing each request to the current
 * person object, and answers version conversions by returning the stored version unchanged with
 * result 1, counting the calls for tests.
 */
#include "hostapi/VokModuleRC.h"

#include <string>

#include "platform/Person.h"
#include "platform/Resources.h"

int CVokModuleRC::MessageBoxW(HINSTANCE hResource, UINT nStringId, UINT nStyle) {
  AFX_MESSAGE_REQUEST request;
  if (!AfxLoadString(hResource, nStringId, request.text))
    request.text = CString::FromUtf8("(message " + std::to_string(nStringId) + " is missing)");
  request.caption = u"VokFlag";
  request.style = nStyle;
  request.stringId = nStringId;
  return AfxGetPerson()->ShowMessage(request);
}

namespace {
int g_versionConvertCalls = 0;
}

int vokhosttest::VersionConvertCalls() { return g_versionConvertCalls; }

int VokVersionConvert(WORD storedVersion, WORD, int& output, LPCWSTR) {
  ++g_versionConvertCalls;
  output = storedVersion;
  return 1;
}
