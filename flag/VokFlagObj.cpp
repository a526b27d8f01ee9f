/*
 * Turns the flag object's stored choice into a picture path, and copies, compares and relocates
 * that choice. SrcMode decides whether SrcLibID or SrcPicFile counts; the other field may hold a
 * leftover value. GetPicFile resolves the path afresh on each call, and IsValid tests its result.
 */
#include "flag/VokFlagObj.h"

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "module/ModuleEntry.h"
#include "module/ModuleStrings.h"
#include "hostapi/VokModuleRC.h"
#include "hostapi/VokPublicApi.h"
#include "hostapi/VokRelatedFileObj.h"
#include "platform/Exceptions.h"

IMPLEMENT_SERIAL(CVokFlagObj, CVokObject, 0)

CVokFlagObj::CVokFlagObj() : SrcMode(FLAG_SRC_LIBRARY), SrcLibID(u"CHN"), MapMode(FLAG_MAP_PLANE) {}

CVokFlagObj::~CVokFlagObj() = default;

CVokFlagObj& CVokFlagObj::operator=(const CVokFlagObj& src) {
  CVokObject::operator=(src);
  SrcMode = src.SrcMode;
  SrcLibID = src.SrcLibID;
  SrcPicFile = src.SrcPicFile;
  MapMode = src.MapMode;
  return *this;
}

CVokObject* CVokFlagObj::MakeCopy() {
  CVokFlagObj* copy = nullptr;
  // The pointer is declared outside the try so that the handler can free a half-assigned copy; if
  // new itself throws, it is still null and delete does nothing.
  try {
    copy = new CVokFlagObj;
    *copy = *this;
  } catch (CException* e) {
    e->Delete();
    delete copy;
    return nullptr;
  }
  return copy;
}

int CVokFlagObj::Compare(const CVokObject* pOther) {
  if (!pOther || !pOther->IsKindOf(RUNTIME_CLASS(CVokFlagObj))) return 0;
  const auto* other = static_cast<const CVokFlagObj*>(pOther);
  if (SrcMode != other->SrcMode || MapMode != other->MapMode) return 0;
  if (SrcMode == FLAG_SRC_LIBRARY) return SrcLibID == other->SrcLibID ? 1 : 0;
  // FLAG_SRC_NONE lands here too, so two such objects with leftover paths "a" and "b" compare as
  // 0.
  return SrcPicFile == other->SrcPicFile ? 1 : 0;
}

CString CVokFlagObj::GetName() {
  switch (SrcMode) {
    case FLAG_SRC_LIBRARY: return SrcLibID;
    case FLAG_SRC_PICFILE: return SrcPicFile;
    default: return CString();
  }
}

CString CVokFlagObj::GetPicFile() {
  switch (SrcMode) {
    case FLAG_SRC_LIBRARY: {
      CVokFlagLibrary& library = GetFlagLibrary();
      if (!library.IsOpen()) return CString();
      CVokFlagIndexObj* entry = library.FindFlag(SrcLibID);
      return entry ? entry->GetPicPath() : CString();
    }
    case FLAG_SRC_PICFILE:
      return SrcPicFile;
    default:
      return CString();
  }
}

int CVokFlagObj::IsValid() {
  if (SrcMode == FLAG_SRC_NONE) return 1;
  if (VokPublicDoesFileExist(GetPicFile())) return 1;
  CVokModuleRC::MessageBoxW(GetModuleInstance(), IDS_INVALID_FLAG, MB_OK);
  return 0;
}

int CVokFlagObj::GetRelatedFiles(CVokObList* pList, GUID documentId) {
  // A library flag's path is looked up through SrcLibID and not stored in the object, so there is
  // no path of its own to record.
  if (SrcMode == FLAG_SRC_PICFILE) CVokRelatedFileObj::Add(&SrcPicFile, 0, 1, pList, documentId);
  return 1;
}

int CVokFlagObj::RelocateRelatedFiles(CString newLocation) {
  if (SrcMode == FLAG_SRC_PICFILE) VokPublicChangeFilePath(SrcPicFile, newLocation);
  return 1;
}
