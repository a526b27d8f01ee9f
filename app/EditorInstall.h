// A user's own copies of the video editors' files of the frei0r filter, made
// for one flag library, so that its flags are chosen by name there: Kdenlive's
// effect description in its user data folder and a Shotcut filter folder in
// Shotcut's. Each editor's files carry a stamp naming the library they were
// made for (docs/formats.md, "The editors' files of a library"), so that the
// commands that change that library bring them up to date, and no other's.
//
// The folders are under the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), reached through whatever links lead there; inside them
// no link is ever followed: every file is written to a new temporary file
// (O_EXCL | O_NOFOLLOW) and renamed over its name, a name that holds a link
// or anything but a regular file is refused, and nothing but our own names
// is touched.
#pragma once

#include <string>
#include <vector>

// One editor's place: what it is called, the folder its files go in, and
// their names there (the stamp's included), in the order they are written.
struct VokEditorPlace {
  const char* editor;  // "Kdenlive", "Shotcut"
  std::string folder;
  std::vector<std::string> files;
};

// Every editor's place under the user's data folder; empty with `error`
// set when neither XDG_DATA_HOME (an absolute path) nor HOME says where it is.
std::vector<VokEditorPlace> VokEditorPlaces(std::string& error);

// Writes every editor's files for the library in `library` (an existing
// folder; its index may be missing, then the lists are empty). True, or
// false with `error` saying in one line which folder or file could not be
// written and why; files written before the failure stay (a second install
// completes them), other files are never touched.
bool VokInstallEditorFiles(const std::string& library, std::string& error);

// The library the editor's files were made for (the stamp's folder); empty
// when they are not installed there.
std::string VokInstalledLibrary(const VokEditorPlace& place);

// Brings the files of every editor whose stamp names the library in
// `library` (the same folder on disk, however spelled) up to date with its
// index; nothing is written for editors installed for another library or
// not at all. One line for each editor whose files could not be written.
std::vector<std::string> VokRefreshEditorFiles(const std::string& library);

// Removes the files of every editor that has a stamp (ours only, never a
// link's target) and Shotcut's folder when it is left empty. The places
// whose files were removed go to `removed`; false with `error` set when a
// file could not be removed.
bool VokUninstallEditorFiles(std::vector<std::string>& removed, std::string& error);
