#include "library/VokFlagIndexObj.h"

#include "library/FlagCategory.h"
#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "platform/Exceptions.h"
#include "platform/LastError.h"

IMPLEMENT_SERIAL(CVokFlagIndexObj, CVokObject, 0)

CVokFlagIndexObj::CVokFlagIndexObj() : Category(0) {}

CVokFlagIndexObj::~CVokFlagIndexObj() = default;

CVokFlagIndexObj& CVokFlagIndexObj::operator=(const CVokFlagIndexObj& src) {
  CVokObject::operator=(src);
  FlagID = src.FlagID;
  PicFile = src.PicFile;
  ChnName = src.ChnName;
  ChnAbbr = src.ChnAbbr;
  EngName = src.EngName;
  EngAbbr = src.EngAbbr;
  Icon.Copy(src.Icon);
  Category = src.Category;
  return *this;
}

CVokObject* CVokFlagIndexObj::MakeCopy() {
  CVokFlagIndexObj* copy = nullptr;
  try {
    copy = new CVokFlagIndexObj;
    *copy = *this;
  } catch (CException* e) {
    e->Delete();
    delete copy;
    return nullptr;
  }
  return copy;
}

CString CVokFlagIndexObj::GetPicPath() {
  CVokFlagLibrary& library = GetFlagLibrary();
  if (!library.IsOpen()) return CString();
  // A name that leads outside the library is never followed: the entry
  // stays, but nothing is drawn, copied or removed through it. A bare name
  // (the usual one, asked for on every frame) stays in its folder unless it
  // holds a NUL, at which the OS would cut the path; only a name with
  // folders of its own is walked to see where it leads.
  const bool bare = IsPlainPictureName(PicFile) && PicFile.Find(WCHAR(0)) < 0;
  if (!PicFile.IsEmpty() && !bare && FlagPictureLocation(Category, PicFile).IsEmpty()) {
    SetLastError(ERROR_BAD_PATHNAME);
    return CString();
  }
  return library.GetRootPath() + u"\\" + FlagCategoryFolder(Category) + PicFile;
}

