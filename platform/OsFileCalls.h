// The OS calls the platform and the host libraries make on the way to a
// file by its name (status, access, folder listing, opening), in one place
// so that tests can count them: a host's repeated frame of a kept picture is
// held to one identity check of the picture file and nothing more.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

int AfxOsStat(const char* path, struct stat* st);
int AfxOsLstat(const char* path, struct stat* st);
int AfxOsAccess(const char* path, int mode);
DIR* AfxOsOpenDir(const char* path);
// Calls each with the name of every entry of the folder but "." and "..",
// in the order the OS lists them; false when the folder cannot be opened
// or read in full.
bool AfxOsEachEntry(const char* folder, const std::function<void(const std::string&)>& each);
// open(2) with its flags and mode.
int AfxOsOpen(const char* path, int flags, int mode = 0);
// Writes all n bytes to the descriptor, going on after a signal and a short
// write; false (errno set) when a write fails (a full disk, say). Not
// counted: it names no file.
bool AfxOsWriteAll(int fd, const void* bytes, size_t n);

namespace afxtest {
// How many of the calls above this process has made so far, on any thread.
unsigned long long OsFileCalls();
// How many folder entries AfxOsEachEntry has read so far, "." and ".."
// included: what a lookup in a big folder costs.
unsigned long long OsFolderEntriesRead();
}  // namespace afxtest
