// CVokFlagIndexObj: one entry of the flag library.
#pragma once

#include "hostapi/VokIconObj.h"
#include "hostapi/VokObject.h"
#include "platform/CString.h"

class CVokFlagIndexObj : public CVokObject {
  DECLARE_SERIAL(CVokFlagIndexObj)
public:
  // Six empty strings, an empty icon, category 0.
  CVokFlagIndexObj();
  ~CVokFlagIndexObj() override;

  // Assigns the base part, the six strings in field order, the icon (its
  // Copy) and Category. The virtual assignment stays the base's.
  CVokFlagIndexObj& operator=(const CVokFlagIndexObj& src);
  // A new, equal and separate entry owned by the caller, or null.
  CVokObject* MakeCopy() override;

  // The picture's path: library root, "\", the category's folder, PicFile,
  // joined as they are (PicFile may hold folders and ".."). Empty while the
  // library is closed, and empty, with GetLastError ERROR_BAD_PATHNAME, for a
  // PicFile that leads outside the library (FlagPictureLocation); an empty
  // PicFile gives the folder path with its trailing backslash.
  CString GetPicPath();
  // Sets PicFile to the source's file name and extension and copies the
  // source to the picture path, replacing a file of that name; nonzero when
  // the picture is in place. Copying a picture onto itself succeeds.
  int ImportPicture(CString sourcePath);

  void Serialize(CArchive& ar) override;
  void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) override;

  CString FlagID;
  CString PicFile;
  CString ChnName;
  CString ChnAbbr;
  CString EngName;
  CString EngAbbr;
  CVokIconObj Icon;
  int Category;
};
