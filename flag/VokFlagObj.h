// CVokFlagObj: the flag caption object that the module exports to hosts.
// It names a picture (nothing, a flag of the library, or a picture file) and
// how it is mapped when painted (flat, or waving for MapMode 1).
#pragma once

#include "module/VokFlagApi.h"
#include "hostapi/VokObList.h"
#include "hostapi/VokObject.h"
#include "hostapi/VokTypes.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Guid.h"

class CVokMemBlock;
class CWnd;

#define FLAG_SRC_NONE 0
#define FLAG_SRC_LIBRARY 1
#define FLAG_SRC_PICFILE 2

#define FLAG_MAP_PLANE 0
#define FLAG_MAP_WAVE 1
#define FLAG_MAP_BALL 2
#define FLAG_MAP_FLARE1 3
#define FLAG_MAP_FLARE2 4

class VOKFLAG_API CVokFlagObj : public CVokObject {
  DECLARE_SERIAL(CVokFlagObj)
public:
  // SrcMode 1 (library), SrcLibID "CHN", no picture file, MapMode 0 (Plane).
  CVokFlagObj();
  ~CVokFlagObj() override;
  // Assigns the base part, then SrcMode, SrcLibID, SrcPicFile, MapMode.
  CVokFlagObj& operator=(const CVokFlagObj& src);

  // A new, equal and independent object owned by the caller; null when it
  // cannot be made.
  CVokObject* MakeCopy() override;
  // 1 when the other is a flag object with the same SrcMode and MapMode and
  // the same SrcLibID (SrcMode 1) or SrcPicFile (any other mode), exactly.
  int Compare(const CVokObject* pOther) override;

  // SrcLibID for a library flag, SrcPicFile for a picture file, else empty.
  CString GetName();
  // The picture's path: the library entry's path (empty when the library is
  // closed or has no such flag), the stored file, or empty. Never checks
  // that the file exists.
  CString GetPicFile();
  // 1 when no picture is needed or the picture exists; otherwise tells the
  // user "Invalid Flag!" and gives 0.
  int IsValid();
  // Records SrcPicFile in the list for a picture-file flag; always 1.
  int GetRelatedFiles(CVokObList* pList, GUID documentId);
  // Moves SrcPicFile to the new location for a picture-file flag; always 1.
  int RelocateRelatedFiles(CString newLocation);

  // Runs the flag parameters dialog on a working copy; 1 after OK.
  int Edit(CWnd* pParent);
  // Paints the flag into the block inside rect and the optional clip
  // rectangle; 0 when a picture is needed and none could be prepared (the
  // block is then untouched), 1 otherwise, also when nothing falls inside.
  // The frame contract is CVokMemBlock's (VokMemBlock.h): straight BGRA
  // tagCOLOR32 pixels, cx * 4 bytes a row, rows bottom-up. rect and *pClip
  // are in block coordinates: x a column from the left, y a memory row from
  // the bottom, right and bottom exclusive. The picture is scaled to rect's
  // width x height; its bottom row lands on memory row rect.top and its top
  // row on rect.bottom - 1, so on screen rect.top is the lower edge. rect may
  // stick out of the block on any side; only pixels inside the block and the
  // clip rectangle (when given) change. mixMode 0 mixes the picture over the
  // frame, 1 under it, any other value replaces the frame's pixels.
  int Draw(CRect rect, MIXMODE mixMode, CVokMemBlock* pBlock, const RECT* pClip = nullptr);

  void Serialize(CArchive& ar) override;
  void SerializeXML(CVokXMLDOMDocObj* pDoc, IXMLDOMNode* pNode) override;

  int SrcMode;
  CString SrcLibID;
  CString SrcPicFile;
  int MapMode;
};
