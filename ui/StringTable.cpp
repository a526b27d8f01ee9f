/*
 * Supplies the module's built-in resources: message texts and version data in three languages, the
 * manifest text and the dialogs obtained from GetModuleDialogs. GetModuleResourceTable hands them
 * out as one table, which MakeTable assembles on the first request. The table refers to constant
 * arrays that live as long as the module, so nothing has to be released.
 */
#include "ui/ModuleResources.h"

namespace {

// Each message has one row per language, so a new one needs three rows. The %s in
// IDS_PICTURE_IN_USE is filled by ConfirmReplacing, which replaces that literal text with the
// flag's identifier, so every translation has to keep it.
const AFX_STRING_RESOURCE kStrings[] = {
    {LANG_ID_ENGLISH_US, IDS_FLAG_ID_EMPTY, u"Flag ID Can Not Be Empty!"},
    {LANG_ID_ENGLISH_US, IDS_FLAG_ID_EXISTS, u"Flag ID Has Already Existed!"},
    {LANG_ID_ENGLISH_US, IDS_DELETE_CONFIRM,
     u"After Deleting This Flag, The Item Which Use The Flag In The Subtitle File Would Not Edit Or Play "
     u"Correctly.\n\nWhether To Delete Current Selected Flag?"},
    {LANG_ID_ENGLISH_US, IDS_LIBRARY_INIT_ERROR, u"Initialize System Flags Library Error!"},
    {LANG_ID_ENGLISH_US, IDS_INVALID_FLAG, u"Invalid Flag!"},
    {LANG_ID_ENGLISH_US, IDS_PICTURE_IN_USE, u"The Picture Of Flag %s Has The Same Name And Would Be Replaced.\n\nWhether To Replace It?"},

    {LANG_ID_CHINESE_SIMPLIFIED, IDS_FLAG_ID_EMPTY, u"旗帜的标识不能为空！"},
    {LANG_ID_CHINESE_SIMPLIFIED, IDS_FLAG_ID_EXISTS, u"旗帜的标识已经存在！"},
    {LANG_ID_CHINESE_SIMPLIFIED, IDS_DELETE_CONFIRM,
     u"删除了这个旗帜后，字幕文件中引用它的图元将无法正确编辑和播出。\n\n是否真的删除当前选中的旗帜！"},
    {LANG_ID_CHINESE_SIMPLIFIED, IDS_LIBRARY_INIT_ERROR, u"初始化系统旗帜库出现错误！"},
    {LANG_ID_CHINESE_SIMPLIFIED, IDS_INVALID_FLAG, u"旗帜无效！"},
    {LANG_ID_CHINESE_SIMPLIFIED, IDS_PICTURE_IN_USE, u"旗帜 %s 的图片与它同名，将被替换。\n\n是否替换？"},

    {LANG_ID_CHINESE_TRADITIONAL, IDS_FLAG_ID_EMPTY, u"旗幟的標識不能為空！"},
    {LANG_ID_CHINESE_TRADITIONAL, IDS_FLAG_ID_EXISTS, u"旗幟的標識已經存在！"},
    {LANG_ID_CHINESE_TRADITIONAL, IDS_DELETE_CONFIRM,
     u"刪除了這個旗幟後，字幕檔案中引用它的圖元將無法正確編輯和播出。\n\n是否真的刪除當前選中的旗幟！"},
    {LANG_ID_CHINESE_TRADITIONAL, IDS_LIBRARY_INIT_ERROR, u"初始化系統旗幟庫出現錯誤！"},
    {LANG_ID_CHINESE_TRADITIONAL, IDS_INVALID_FLAG, u"旗幟無效！"},
    {LANG_ID_CHINESE_TRADITIONAL, IDS_PICTURE_IN_USE, u"旗幟 %s 的圖片與它同名，將被替換。\n\n是否替換？"},
};

// The file version: major.minor in the high word, patch.0 in the low one.
constexpr DWORD kVersionMS = (DWORD(VOK_VERSION_MAJOR) << 16) | DWORD(VOK_VERSION_MINOR);
// For version 2.3.1, kVersionMS is 0x00020003 and kVersionLS is 0x00010000. Each part has 16 bits,
// so a minor number above 65535 would run into the major one.
constexpr DWORD kVersionLS = DWORD(VOK_VERSION_PATCH) << 16;

const AFX_VERSION_RESOURCE kVersions[] = {
    {LANG_ID_ENGLISH_US, kVersionMS, kVersionLS, VFT_DLL, u"Flag caption module", u"VokFlag", u"VokFlag developers",
     u"Copyright the VokFlag developers"},
    {LANG_ID_CHINESE_SIMPLIFIED, kVersionMS, kVersionLS, VFT_DLL, u"旗帜字幕模块", u"VokFlag", u"VokFlag developers",
     u"Copyright the VokFlag developers"},
    {LANG_ID_CHINESE_TRADITIONAL, kVersionMS, kVersionLS, VFT_DLL, u"旗幟字幕模組", u"VokFlag", u"VokFlag developers",
     u"Copyright the VokFlag developers"},
};

// The equivalent of the library's isolation-aware manifest: it runs as the
// invoker, without access to other programs' windows, and is aware of the
// display's resolution.
const char kManifest[] =
    "execution-level: asInvoker\n"
    "ui-access: false\n"
    "dpi-aware: true\n";

AFX_RESOURCE_TABLE MakeTable() {
  size_t nDialogs = 0;
  const AFX_DIALOG_RESOURCE* dialogs = GetModuleDialogs(&nDialogs);
  // The string and version counts follow from the array sizes, so added rows are included without
  // further edits. The dialog count is the one GetModuleDialogs wrote into nDialogs, so that call
  // has to come first.
  return {kStrings, sizeof(kStrings) / sizeof(kStrings[0]), dialogs, nDialogs,
          kVersions, sizeof(kVersions) / sizeof(kVersions[0]), kManifest};
}

}  // namespace

const AFX_RESOURCE_TABLE* GetModuleResourceTable() {
  // A function-local static is built once, at the first call, even when several threads call
  // together; later calls return the same address.
  static const AFX_RESOURCE_TABLE table = MakeTable();
  return &table;
}
