#include "app/LibraryPictures.h"

#include "hostlibs/VokPicture/PictureNames.h"
#include "platform/FileSystem.h"

void VokShowBareNamesFromLibrary(const std::string& libraryFolder) {
  const CString root = CString::FromUtf8(libraryFolder);
  vokpic::SetBareNameLookup([root](const CString& name) {
    for (int i = 1; i <= 6; ++i) {
      CString path = root + u"\\Sub" + CString::FromUtf8(std::to_string(i)) + u"\\" + name;
      if (AfxFileExists(path)) return path;
    }
    return CString();
  });
}
