#include "hostapi/VokXMLDataType.h"

#include "platform/GlobalMemory.h"

// Frees the text or memory block by type; the reset makes a second call harmless.
void SVokXMLDataType::Clear() {
  if (nDataType == VOKXML_TYPE_TEXT && value.pszText)
    delete[] value.pszText;
  else if (nDataType == VOKXML_TYPE_BINARY && value.binary.hData)
    GlobalFree(value.binary.hData);
  nDataType = VOKXML_TYPE_EMPTY;
  value = Value{};
}
