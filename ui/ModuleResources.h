// The module's own resources (string table, version record, manifest; the
// dialog templates join them with the dialogs), registered under the
// module's instance handle when it loads.
#pragma once

#include "platform/Resources.h"

// String ids of the module's messages.
#define IDS_FLAG_ID_EMPTY 1
#define IDS_FLAG_ID_EXISTS 2
#define IDS_DELETE_CONFIRM 3
#define IDS_LIBRARY_INIT_ERROR 4
#define IDS_INVALID_FLAG 5

const AFX_RESOURCE_TABLE* GetModuleResourceTable();
