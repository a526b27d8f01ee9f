// How a vokflag command reaches the flag library: through the module's
// exports only (VokFlagOpen, VokFlagClose) and the platform's configuration.
#pragma once

#include <optional>
#include <string>

// Opens the process-wide library for this run: from `folder` when given
// (without touching the user's configuration), otherwise from the configured
// folder or the built-in sample library (saying so once a run). False with
// `error` set when it cannot be opened, or when the folder given or
// configured is not there (named with where it comes from).
bool VokOpenLibraryForRun(const std::optional<std::string>& folder, std::string& error);
// The folder such a run reads: `folder` when given, otherwise the configured
// folder, otherwise the built-in sample library (saying so once a run).
// Empty, with `error` set, when there is none or the folder given or
// configured is not there. For commands that read the library's files
// without opening it.
std::string VokLibraryFolderForRun(const std::optional<std::string>& folder, std::string& error);
// True when this run names a library: `folder` is given or the
// configuration names one (the built-in sample library is not chosen).
bool VokLibraryChosenForRun(const std::optional<std::string>& folder);
// True when `folder` is the sample library installed with the program,
// however it is spelled: through a symlink, with "..", in another letter
// case. It is compared as the OS sees it (the same folder on disk).
bool VokIsSampleLibrary(const std::string& folder);
// The installed sample library's folder; empty when it is missing.
std::string VokSampleLibraryFolder();
// Closes it again (writing the index when it changed); false when the index
// could not be written.
bool VokCloseLibraryForRun();
