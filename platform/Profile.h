// Profile (.ini) files, read the Win32 way.
//
// A file name without a folder is looked for in the Windows folder, which
// here is $WINDIR when set, else $XDG_CONFIG_HOME/vok, else ~/.config/vok.
// Section and key names ignore letter case; a value loses the spaces around
// it and then one pair of matching surrounding quotes (" or '). Files in
// UTF-16LE with their byte-order mark (or UTF-8 with one) are read as such;
// any other file as 8-bit text in the configured code page (CodePage.h).
// Lines starting with ';' are comments. A profile that is not a regular
// file (a folder, a FIFO, a device), is over 1 MiB or cannot be read counts
// as missing. The first section of a name and,
// inside it, the first key of a name count.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The Windows folder as above (without a trailing separator); empty when
// none can be made out. A folder set with AfxSetWindowsFolder comes first.
CString AfxGetWindowsFolder();
// Puts a folder in place of the Windows folder for this process; an empty
// one gives the rule above back. For hosts that hand the module a
// configuration of their own while other threads run, where changing
// $WINDIR is not safe (setenv races with getenv in other threads).
void AfxSetWindowsFolder(const CString& folder);
// The path the profile functions read for fileName; empty when it has no
// folder and there is no Windows folder.
CString AfxProfilePath(LPCWSTR fileName);

// Copies the value of the key, or the default (null counts as empty, its
// trailing spaces removed) when the file, section or key is missing, into
// the buffer: at most size - 1 characters and a terminator. Gives the number
// of characters copied. Listing sections or keys (a null section or key) is
// not supported.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName);
