// The files of a library folder beside its category folders: the index, the
// lock that editors take and the journal of an editing session.
#pragma once

#include "platform/WinTypes.h"

inline constexpr WCHAR kIndexFileName[] = u"INDEX.FLG";
inline constexpr WCHAR kLockFileName[] = u"INDEX.LCK";
inline constexpr WCHAR kJournalName[] = u"INDEX.JNL";
