// Encodings that expat does not know itself, decoded through iconv.
#pragma once

#include <expat.h>

// expat's handler for an encoding it does not know (XML_SetUnknownEncodingHandler):
// fills info from iconv when every character of the encoding takes a number
// of bytes that its first byte tells (expat itself then refuses a map that
// would change what its markup characters mean); gives XML_STATUS_ERROR
// (expat then refuses the text as in an unknown encoding) when iconv does
// not know the name.
int VokUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info);
