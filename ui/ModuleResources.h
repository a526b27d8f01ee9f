// The module's own resources (string table, dialog templates, version
// record, manifest), registered under the module's instance handle when it
// loads.
#pragma once

#include "module/ModuleStrings.h"
#include "platform/Resources.h"


// Dialog templates.
#define IDD_FLAG_NAME 130
#define IDD_FLAGS_PARAMETER 220

// Controls of the flag parameters dialog (220).
#define IDC_SRC_NONE 1001
#define IDC_SRC_LIBRARY 1003
#define IDC_SRC_PICFILE 1005
#define IDC_ADD_FLAG 1007
#define IDC_PREVIEW 1009
#define IDC_RENAME_FLAG 1011
#define IDC_VIEW 1013
#define IDC_SEARCH_TEXT 1014
#define IDC_PICFILE_TEXT 1015
#define IDC_DELETE_FLAG 1016
#define IDC_CAT_COUNTRIES 1022
#define IDC_CAT_ORGANIZATIONS 1023
#define IDC_FLAG_LIST 1024
#define IDC_MAP_PLANE 1308
#define IDC_SEARCH_ID 1309
#define IDC_MAP_BALL 1310
#define IDC_SEARCH_ENGLISH 1311
#define IDC_MAP_FLARE1 1312
#define IDC_MAP_FLARE2 1314
#define IDC_MAP_WAVE 1317
#define IDC_SEARCH_CHINESE 1318
// Controls of the flag name dialog (130).
#define IDC_NAME_ID 1017
#define IDC_NAME_CHINESE 1018
#define IDC_NAME_ENGLISH 1020

const AFX_RESOURCE_TABLE* GetModuleResourceTable();
// The dialog templates (ui/DialogTemplates.cpp).
const AFX_DIALOG_RESOURCE* GetModuleDialogs(size_t* count);
