// Which flag library a host opens, the same for every host: the folder the
// user gave, else the one the configuration names (VokClient.ini, section
// DATA_PATH, key Flag), else the built-in sample library installed with the
// host kit, with one note per process that it is used (HostNotices.h).
#pragma once

#include <string>

namespace vokhostkit {

// The configured library folder; empty when the configuration names none.
std::string ConfiguredLibraryFolder();

// The built-in sample library: share/vokflag/flags of the installation
// that holds the host kit's shared library (or of the build tree). Empty
// when it is not there (no INDEX.FLG).
std::string SampleLibraryFolder();

// Whether the note that the sample library is used is left out (a host's
// -q or --quiet); it is said by default.
void QuietNotes(bool quiet);

// The folder a host reads for `folder`: itself when given, else the
// configured one, else the sample library. Empty, with `error` set, when
// there is none. For hosts that read a library's files without opening it.
std::string LibraryFolderFor(const std::string& folder, std::string& error);

// True when `folder` is given or the configuration names a library (the
// sample library is not chosen).
bool LibraryChosen(const std::string& folder);

// Opens the process-wide library through VokFlagOpen from LibraryFolderFor's
// choice, without touching the user's configuration: a given folder or the
// sample library is handed over through a configuration of the process's own
// that is in force only while VokFlagOpen reads it. True when the library is
// open afterwards. Otherwise `error` says why in one line: the handing over
// failed, there is no library to open, or the module could not open the
// folder (the module has then shown its own message as well). Call it with
// the module gate held when other threads may reach the module.
bool OpenLibraryFolder(const std::string& folder, std::string& error);

}  // namespace vokhostkit
