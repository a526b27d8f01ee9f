#include "app/LibraryPictures.h"

#include "hostlibs/VokPicture/PictureNames.h"
#include "platform/FileSystem.h"
#include "platform/RelativePath.h"

void VokShowBareNamesFromLibrary(const std::string& libraryFolder) {
  const CString root = CString::FromOsBytes(libraryFolder);
  vokpic::SetBareNameLookup([root](const CString& name) {
    for (int i = 1; i <= 6; ++i) {
      const CString folder = u"Sub" + CString::FromUtf8(std::to_string(i));
      // A name from an index written elsewhere may lead out of the library;
      // the preview never follows it there.
      CString inside;
      if (!AfxJoinInside(folder, name, inside)) continue;
      CString path = root + u"\\" + folder + u"\\" + name;
      if (AfxFileExists(path)) return path;
    }
    return CString();
  });
}
