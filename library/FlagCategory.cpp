#include "library/FlagCategory.h"

#include "platform/RelativePath.h"

int FlagCategoryList(int category) { return (category >= 0 && category < FLAG_CATEGORY_COUNT) ? category : 0; }

LPCWSTR FlagCategoryFolder(int category) {
  static const char16_t* const kFolders[FLAG_CATEGORY_COUNT] = {u"Sub1\\", u"Sub2\\", u"Sub3\\",
                                                                u"Sub4\\", u"Sub5\\", u"Sub6\\"};
  return kFolders[FlagCategoryList(category)];
}

BOOL IsPlainPictureName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return FALSE;
  return name.Find(u'\\') < 0 && name.Find(u'/') < 0 && name.Find(u':') < 0;
}

CString FlagPictureLocation(int category, const CString& picFile) {
  CString location;
  if (!AfxJoinInside(FlagCategoryFolder(category), picFile, location)) return CString();
  // Letter case does not tell files apart (the platform finds names in any
  // case), so neither does a location.
  return location.MakeUpper();
}
