// Archives over memory for tests that check records byte by byte.
#pragma once

#include <functional>
#include <vector>

#include "platform/Archive.h"

using Bytes = std::vector<BYTE>;

// The bytes that `write` puts into a storing archive.
Bytes Store(const std::function<void(CArchive&)>& write);
// Runs `read` on a loading archive over the bytes; gives the archive
// exception's cause, or -1 when none was raised.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read);
