// The module's dialog templates: 220, the flag parameters dialog, and 130,
// the flag name dialog, each in English, Traditional and Simplified
// Chinese. Geometry is in dialog units. The two Chinese templates of each
// dialog share one layout and differ only in their texts.
#include <array>
#include <cstddef>

#include "platform/DialogTemplate.h"
#include "platform/Window.h"
#include "ui/ModuleResources.h"

namespace {
// Builds compile-time tables for two dialogs in three languages and hands them out as one array.
// The English item lists are written out whole, while each Chinese list is made by WithCaptions,
// which joins a shared Control layout to one language's Caption list. The finished lists are
// pointed to by kDialogs, one entry for each pair of language and dialog, and GetModuleDialogs
// returns that array with its length. Nothing compares the English lists with the Chinese layouts,
// so a control added to a dialog has to be entered in its English list, its Chinese layout and
// both caption lists.
constexpr DWORD VIS = WS_CHILD | WS_VISIBLE;
// Auto radio buttons clear the others of their group when one is chosen. The group runs from a
// control with WS_GROUP up to the next one that has it, so only the first button of each set adds
// that flag.
constexpr DWORD RADIO = VIS | BS_AUTORADIOBUTTON;
constexpr DWORD PUSH = VIS | BS_PUSHBUTTON | WS_TABSTOP;
// The button that Enter presses when no other push button has the focus; each dialog gives this
// style to its IDOK alone.
constexpr DWORD DEFPUSH = VIS | BS_DEFPUSHBUTTON | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text scroll sideways, so a name longer than the narrow box can still be
// typed.
constexpr DWORD EDIT = VIS | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// WS_GROUP on a label ends the group before it, so the arrow keys do not carry a group across
// labels.
constexpr DWORD LABEL = VIS | SS_LEFT | WS_GROUP;

// A control of a layout shared by several languages: everything but its text.
struct Control {
  // Need not be unique: IDC_STATIC is shared by the texts that have no number of their own.
  UINT nID;
  LPCWSTR pszClass;
  // Holds the complete style, with VIS already in it, since WithCaptions passes it on unchanged.
  DWORD dwStyle;
  short x, y, cx, cy;
};
// One language's text for the control of the layout in the same place.
struct Caption {
  // Serves only to check the pairing; the finished item takes its number from the layout.
  UINT nID;
  LPCWSTR pszText;
};

// The layout with one language's texts. The captions name their controls
// in the layout's order; a caption out of step stops the build.
template <size_t N>
constexpr std::array<AFX_DIALOG_ITEM, N> WithCaptions(const Control (&layout)[N], const Caption (&captions)[N]) {
  // The braces give each item a value at once, which a constexpr function may require before the
  // loop fills them in. Both parameters share N, so lists of different length do not compile at
  // all.
  std::array<AFX_DIALOG_ITEM, N> items{};
  for (size_t i = 0; i < N; ++i) {
    // A throw reached during constant evaluation is a compile error, and the results here are all
    // constexpr variables, so this never runs in the program. Controls that share a number cannot
    // be told apart: in the name dialog, swapping the texts of entries 0 and 2, both IDC_STATIC,
    // would still build and label the wrong boxes.
    if (captions[i].nID != layout[i].nID) throw "caption and control out of step";
    const Control& c = layout[i];
    // The values go in by position, with the text between class and style. Only the text pointer
    // is copied; the string literals behind it last as long as the module.
    items[i] = AFX_DIALOG_ITEM{c.nID, c.pszClass, captions[i].pszText, c.dwStyle, c.x, c.y, c.cx, c.cy};
  }
  return items;
}

// The flag parameters dialog, 220.
constexpr AFX_DIALOG_ITEM kFlagsEnglish[] = {
    {IDC_SRC_NONE, WC_BUTTON, u"None@r", RADIO | WS_GROUP, 0, 2, 40, 10},
    {IDC_SRC_LIBRARY, WC_BUTTON, u"Flags Lib@r", RADIO, 35, 2, 76, 10},
    {IDC_SRC_PICFILE, WC_BUTTON, u"Picture File@r", RADIO, 2, 214, 72, 10},
    {IDC_ADD_FLAG, WC_BUTTON, u"Add@p", PUSH, 91, 1, 27, 14},
    {IDC_DELETE_FLAG, WC_BUTTON, u"Delete@p", PUSH, 120, 1, 37, 14},
    {IDC_RENAME_FLAG, WC_BUTTON, u"Rename@p", PUSH, 157, 1, 37, 14},
    {IDC_VIEW, WC_BUTTON, u"View@p", PUSH, 195, 1, 29, 14},
    {IDC_CAT_COUNTRIES, WC_BUTTON, u"Countries@r", RADIO | WS_GROUP, 223, 2, 60, 10},
    {IDC_CAT_ORGANIZATIONS, WC_BUTTON, u"Organizations@r", RADIO, 281, 2, 76, 10},
    {IDC_FLAG_LIST, WC_STATIC, u"", VIS | SS_SUNKEN | WS_GROUP, 4, 18, 346, 191},
    {IDC_PREVIEW, WC_STATIC, u"", VIS | SS_BLACKFRAME, 4, 230, 46, 42},
    {IDC_PICFILE_TEXT, WC_STATIC, u"Static", VIS | SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, 73, 212, 277, 12},
    {IDC_MAP_PLANE, WC_BUTTON, u"Plane@r", RADIO | WS_GROUP, 59, 227, 44, 10},
    {IDC_MAP_WAVE, WC_BUTTON, u"Wave@r", RADIO, 107, 227, 40, 10},
    {IDC_MAP_BALL, WC_BUTTON, u"Ball@r", RADIO | WS_DISABLED, 149, 227, 40, 10},
    {IDC_MAP_FLARE1, WC_BUTTON, u"Flare 1@r", RADIO | WS_DISABLED, 191, 227, 52, 10},
    {IDC_MAP_FLARE2, WC_BUTTON, u"Flare 2@r", RADIO | WS_DISABLED, 252, 227, 52, 10},
    {IDOK, WC_BUTTON, u"OK@p", DEFPUSH, 322, 229, 35, 15},
    {IDCANCEL, WC_BUTTON, u"Cancel@p", PUSH, 322, 253, 35, 15},
    {IDC_STATIC, WC_BUTTON, u"Find", VIS | BS_GROUPBOX, 55, 240, 263, 32},
    {IDC_SEARCH_ID, WC_BUTTON, u"Identifier@r", RADIO | WS_GROUP, 59, 253, 64, 10},
    {IDC_SEARCH_CHINESE, WC_BUTTON, u"Chinese Name@r", RADIO, 119, 253, 72, 10},
    {IDC_SEARCH_ENGLISH, WC_BUTTON, u"English Name@r", RADIO, 189, 253, 72, 10},
    {IDC_SEARCH_TEXT, WC_EDIT, u"", EDIT, 260, 251, 55, 14},
};
// The order matters beyond matching captions, as it sets the tab order and the radio groups.
// IDC_SRC_PICFILE sits at y 214, far below its two partners at y 2, yet must follow them directly
// to stay in the group that IDC_SRC_NONE opens. The next WS_GROUP is at IDC_CAT_COUNTRIES, so
// choosing a category leaves the source alone.
constexpr Control kFlagsChineseLayout[] = {
    {IDC_SRC_NONE, WC_BUTTON, RADIO | WS_GROUP, 5, 2, 34, 12},
    {IDC_SRC_LIBRARY, WC_BUTTON, RADIO, 39, 2, 46, 12},
    {IDC_SRC_PICFILE, WC_BUTTON, RADIO, 2, 214, 56, 10},
    {IDC_ADD_FLAG, WC_BUTTON, PUSH, 91, 1, 27, 14},
    {IDC_DELETE_FLAG, WC_BUTTON, PUSH, 120, 1, 27, 14},
    {IDC_RENAME_FLAG, WC_BUTTON, PUSH, 149, 1, 27, 14},
    {IDC_VIEW, WC_BUTTON, PUSH, 178, 1, 27, 14},
    {IDC_CAT_COUNTRIES, WC_BUTTON, RADIO | WS_GROUP, 214, 2, 37, 12},
    {IDC_CAT_ORGANIZATIONS, WC_BUTTON, RADIO, 259, 2, 37, 12},
    {IDC_FLAG_LIST, WC_STATIC, VIS | SS_SUNKEN | WS_GROUP, 4, 18, 289, 191},
    {IDC_PREVIEW, WC_STATIC, VIS | SS_BLACKFRAME, 4, 230, 46, 42},
    {IDC_PICFILE_TEXT, WC_STATIC, VIS | SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, 59, 212, 233, 12},
    {IDC_MAP_PLANE, WC_BUTTON, RADIO | WS_GROUP, 59, 227, 30, 12},
    {IDC_MAP_WAVE, WC_BUTTON, RADIO, 97, 227, 30, 12},
    {IDC_MAP_BALL, WC_BUTTON, RADIO | WS_DISABLED, 135, 227, 30, 12},
    {IDC_MAP_FLARE1, WC_BUTTON, RADIO | WS_DISABLED, 173, 227, 30, 12},
    {IDC_MAP_FLARE2, WC_BUTTON, RADIO | WS_DISABLED, 211, 227, 30, 12},
    {IDOK, WC_BUTTON, DEFPUSH, 257, 230, 35, 15},
    {IDCANCEL, WC_BUTTON, PUSH, 257, 253, 35, 15},
    {IDC_STATIC, WC_BUTTON, VIS | BS_GROUPBOX, 55, 240, 198, 32},
    {IDC_SEARCH_ID, WC_BUTTON, RADIO | WS_GROUP, 59, 253, 33, 12},
    {IDC_SEARCH_CHINESE, WC_BUTTON, RADIO, 97, 253, 38, 12},
    {IDC_SEARCH_ENGLISH, WC_BUTTON, RADIO, 143, 253, 39, 12},
    {IDC_SEARCH_TEXT, WC_EDIT, EDIT, 191, 251, 57, 14},
};
// Radio texts end in @r and push button texts in @p, while the group box has no ending;
// WithCaptions keeps these endings in the text. Controls without words still need an entry,
// because the pairing goes by place.
constexpr Caption kFlagsTraditionalCaptions[] = {
    {IDC_SRC_NONE, u"無@r"},        {IDC_SRC_LIBRARY, u"旗幟庫@r"},     {IDC_SRC_PICFILE, u"影像檔案@r"},
    {IDC_ADD_FLAG, u"增加@p"},      {IDC_DELETE_FLAG, u"刪除@p"},       {IDC_RENAME_FLAG, u"更名@p"},
    {IDC_VIEW, u"視圖@p"},          {IDC_CAT_COUNTRIES, u"國家@r"},     {IDC_CAT_ORGANIZATIONS, u"組織@r"},
    {IDC_FLAG_LIST, u""},           {IDC_PREVIEW, u""},                 {IDC_PICFILE_TEXT, u"Static"},
    {IDC_MAP_PLANE, u"平面@r"},     {IDC_MAP_WAVE, u"波浪@r"},          {IDC_MAP_BALL, u"球形@r"},
    {IDC_MAP_FLARE1, u"飄揚1@r"},   {IDC_MAP_FLARE2, u"飄揚2@r"},       {IDOK, u"確定@p"},
    {IDCANCEL, u"取消@p"},          {IDC_STATIC, u"查找"},              {IDC_SEARCH_ID, u"標識@r"},
    {IDC_SEARCH_CHINESE, u"中文名@r"}, {IDC_SEARCH_ENGLISH, u"英文名@r"}, {IDC_SEARCH_TEXT, u""},
};
constexpr Caption kFlagsSimplifiedCaptions[] = {
    {IDC_SRC_NONE, u"无@r"},        {IDC_SRC_LIBRARY, u"旗帜库@r"},     {IDC_SRC_PICFILE, u"图像文件@r"},
    {IDC_ADD_FLAG, u"增加@p"},      {IDC_DELETE_FLAG, u"删除@p"},       {IDC_RENAME_FLAG, u"更名@p"},
    {IDC_VIEW, u"视图@p"},          {IDC_CAT_COUNTRIES, u"国家@r"},     {IDC_CAT_ORGANIZATIONS, u"组织@r"},
    {IDC_FLAG_LIST, u""},           {IDC_PREVIEW, u""},                 {IDC_PICFILE_TEXT, u"Static"},
    {IDC_MAP_PLANE, u"平面@r"},     {IDC_MAP_WAVE, u"波浪@r"},          {IDC_MAP_BALL, u"球形@r"},
    {IDC_MAP_FLARE1, u"飘扬1@r"},   {IDC_MAP_FLARE2, u"飘扬2@r"},       {IDOK, u"确定@p"},
    {IDCANCEL, u"取消@p"},          {IDC_STATIC, u"查找"},              {IDC_SEARCH_ID, u"标识@r"},
    {IDC_SEARCH_CHINESE, u"中文名@r"}, {IDC_SEARCH_ENGLISH, u"英文名@r"}, {IDC_SEARCH_TEXT, u""},
};
// Being constexpr makes the pairing check run in the build, and gives the array static storage, so
// the pointer that kDialogs takes from data() stays valid.
constexpr auto kFlagsTraditional = WithCaptions(kFlagsChineseLayout, kFlagsTraditionalCaptions);
constexpr auto kFlagsSimplified = WithCaptions(kFlagsChineseLayout, kFlagsSimplifiedCaptions);

// The flag name dialog, 130.
constexpr AFX_DIALOG_ITEM kNameEnglish[] = {
    {IDC_STATIC, WC_STATIC, u"Flag ID:", LABEL, 3, 7, 35, 8},
    {IDC_NAME_ID, WC_EDIT, u"", EDIT, 43, 5, 33, 12},
    {IDC_STATIC, WC_STATIC, u"Chinese Name:", LABEL, 3, 22, 53, 8},
    {IDC_NAME_CHINESE, WC_EDIT, u"", EDIT, 56, 20, 91, 12},
    {IDC_STATIC, WC_STATIC, u"English Name:", LABEL, 3, 37, 53, 8},
    {IDC_NAME_ENGLISH, WC_EDIT, u"", EDIT, 56, 35, 91, 12},
    {IDOK, WC_BUTTON, u"OK@p", DEFPUSH, 23, 54, 39, 14},
    {IDCANCEL, WC_BUTTON, u"Cancel@p", PUSH, 90, 54, 39, 14},
};
// The edit boxes begin at x 43 and are 104 wide, ending at 147, the same right edge as the English
// boxes at 56 plus 91; both languages can therefore share one dialog size.
constexpr Control kNameChineseLayout[] = {
    {IDC_STATIC, WC_STATIC, LABEL, 3, 7, 35, 8},
    {IDC_NAME_ID, WC_EDIT, EDIT, 43, 5, 33, 12},
    {IDC_STATIC, WC_STATIC, LABEL, 3, 22, 35, 8},
    {IDC_NAME_CHINESE, WC_EDIT, EDIT, 43, 20, 104, 12},
    {IDC_STATIC, WC_STATIC, LABEL, 3, 37, 35, 8},
    {IDC_NAME_ENGLISH, WC_EDIT, EDIT, 43, 35, 104, 12},
    {IDOK, WC_BUTTON, DEFPUSH, 23, 54, 39, 14},
    {IDCANCEL, WC_BUTTON, PUSH, 90, 54, 39, 14},
};
constexpr Caption kNameTraditionalCaptions[] = {
    {IDC_STATIC, u"旗幟標識:"}, {IDC_NAME_ID, u""},      {IDC_STATIC, u"中文名稱:"}, {IDC_NAME_CHINESE, u""},
    {IDC_STATIC, u"英文名稱:"}, {IDC_NAME_ENGLISH, u""}, {IDOK, u"確認@p"},         {IDCANCEL, u"取消@p"},
};
constexpr Caption kNameSimplifiedCaptions[] = {
    {IDC_STATIC, u"旗帜标识:"}, {IDC_NAME_ID, u""},      {IDC_STATIC, u"中文名称:"}, {IDC_NAME_CHINESE, u""},
    {IDC_STATIC, u"英文名称:"}, {IDC_NAME_ENGLISH, u""}, {IDOK, u"确认@p"},         {IDCANCEL, u"取消@p"},
};
constexpr auto kNameTraditional = WithCaptions(kNameChineseLayout, kNameTraditionalCaptions);
constexpr auto kNameSimplified = WithCaptions(kNameChineseLayout, kNameSimplifiedCaptions);

// Takes a real array by reference, so N is its true length; a pointer would not compile instead of
// giving a wrong count.
template <typename T, size_t N>
constexpr size_t Count(const T (&)[N]) { return N; }

// DS_SETFONT says that the template names its own font. Dialog units are measured from that font,
// so equal numbers may give different pixel sizes in different languages.
constexpr DWORD kFlagsStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Unlike kFlagsStyle this has no WS_VISIBLE, so a modeless dialog made from it would stay hidden
// until shown; a modal one is shown anyway.
constexpr DWORD kNameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// The Chinese parameters dialog is narrower, as its layout is.
constexpr short kFlagsEnglishCx = 358, kFlagsEnglishCy = 276;
// Must hold the furthest control edges of the layout: IDC_CAT_ORGANIZATIONS ends at 259 + 37 =
// 296, and the preview and the group box end at 272.
constexpr short kFlagsChineseCx = 297, kFlagsChineseCy = 275;
constexpr short kNameCx = 152, kNameCy = 71;

// Each entry pairs an item list with its own length, so both must name the same array. The entries
// only point to the lists above and own nothing.
const AFX_DIALOG_RESOURCE kDialogs[] = {
    {LANG_ID_ENGLISH_US, IDD_FLAGS_PARAMETER, u"Flags Parameter", kFlagsStyle, kFlagsEnglishCx, kFlagsEnglishCy, 9,
     u"Times New Roman", kFlagsEnglish, Count(kFlagsEnglish)},
    {LANG_ID_CHINESE_TRADITIONAL, IDD_FLAGS_PARAMETER, u"旗幟參數", kFlagsStyle, kFlagsChineseCx, kFlagsChineseCy, 9,
     u"MS Shell Dlg", kFlagsTraditional.data(), kFlagsTraditional.size()},
    {LANG_ID_CHINESE_SIMPLIFIED, IDD_FLAGS_PARAMETER, u"旗帜参数", kFlagsStyle, kFlagsChineseCx, kFlagsChineseCy, 9,
     u"宋体", kFlagsSimplified.data(), kFlagsSimplified.size()},
    {LANG_ID_ENGLISH_US, IDD_FLAG_NAME, u"Flag Name", kNameStyle, kNameCx, kNameCy, 9, u"Times New Roman",
     kNameEnglish, Count(kNameEnglish)},
    {LANG_ID_CHINESE_TRADITIONAL, IDD_FLAG_NAME, u"旗幟名稱", kNameStyle, kNameCx, kNameCy, 9, u"MS Shell Dlg",
     kNameTraditional.data(), kNameTraditional.size()},
    {LANG_ID_CHINESE_SIMPLIFIED, IDD_FLAG_NAME, u"旗帜名称", kNameStyle, kNameCx, kNameCy, 9, u"宋体",
     kNameSimplified.data(), kNameSimplified.size()},
};
}  // namespace

// The count is written without a test, so the pointer must not be null. The array is static: the
// caller may keep the result but must not free it.
const AFX_DIALOG_RESOURCE* GetModuleDialogs(size_t* count) {
  *count = Count(kDialogs);
  return kDialogs;
}
