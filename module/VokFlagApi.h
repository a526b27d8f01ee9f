// Marks what the module exports; everything else is hidden (the module is
// compiled with hidden visibility and linked with a version script).
#pragma once

#define VOKFLAG_API __attribute__((visibility("default")))
