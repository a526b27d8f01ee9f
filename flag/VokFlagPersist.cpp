#include "flag/VokFlagObj.h"
#include "platform/Exceptions.h"

void CVokFlagObj::Serialize(CArchive&) { AfxNotBuiltYet("CVokFlagObj::Serialize"); }
void CVokFlagObj::SerializeXML(CVokXMLDOMDocObj*, IXMLDOMNode*) { AfxNotBuiltYet("CVokFlagObj::SerializeXML"); }
