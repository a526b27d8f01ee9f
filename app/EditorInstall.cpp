#include "app/EditorInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "adapters/frei0r/editors/EditorFiles.h"
#include "app/LibrarySession.h"
#include "hostkit/FlagHost.h"
#include "hostkit/LibraryIndex.h"
#include "hostkit/ModuleGate.h"
#include "platform/CString.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/FolderHandle.h"
#include "platform/LastError.h"

namespace {
namespace fs = std::filesystem;

// Where each editor reads a user's own files, below the user's data folder:
// Kdenlive every *.xml of kdenlive/effects (its AppDataLocation), the user's
// taking the place of an installed effect of the same id; Shotcut (from
// 26.06) every folder of Meltytech/Shotcut/extensions/filters (its
// AppLocalDataLocation) as it reads its own qml/filters. Kdenlive's folder
// is shared with the user's other effects, so there only our two names are
// ours; Shotcut's folder of ours is ours whole.
struct EditorSpot {
  const char* editor;
  const char* under;  // below the data folder; made when missing
  const char* own;    // our own folder below that; empty: none
  const char* stamp;  // the stamp's name beside the files
};
const EditorSpot kSpots[] = {
    {"Kdenlive", "kdenlive/effects", "", "frei0r_vokflag.library"},
    {"Shotcut", "Meltytech/Shotcut/extensions/filters", vokeditors::kShotcutUserFolder, "library"},
};

using FileTexts = std::vector<std::pair<std::string, std::string>>;

// The editor's files for the library, the stamp first: a stamp without all
// its files is completed by the next install or change, while files without
// a stamp would never be brought up to date. Shotcut's meta.qml comes last,
// so the filter is listed only once its panel is there.
FileTexts FilesFor(const EditorSpot& spot, const std::string& library,
                   const std::vector<vokhostkit::LibraryFlag>& flags) {
  FileTexts files = {{spot.stamp, library + "\n"}};
  if (spot.own[0] == '\0') {
    files.push_back({vokeditors::kKdenliveEffectFile, vokeditors::KdenliveEffect(flags, library)});
  } else {
    files.push_back({"flags.js", vokeditors::ShotcutFlagList(flags)});
    files.push_back({"params.js", vokeditors::ShotcutParameters(flags, library)});
    files.push_back({"ui.qml", vokeditors::ShotcutPanel()});
    files.push_back({"vui.qml", vokeditors::ShotcutVideoPanel()});
    files.push_back({"meta.qml", vokeditors::ShotcutUserMetadata(fs::path(library).filename().string())});
  }
  return files;
}

std::string DataFolder(std::string& error) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory
  // rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  error = "neither XDG_DATA_HOME nor HOME names an absolute folder for the editors' files";
  return std::string();
}

std::string Why(int error) { return std::strerror(error); }

// Opens the editor's folder: the part below the data folder through any
// links on the way (made when `make`), our own folder below it without
// following a link. False with `error` empty when it is not there and not
// to be made.
bool OpenSpot(const std::string& data, const EditorSpot& spot, bool make, CFolderHandle& out, std::string& error) {
  const std::string under = data + "/" + spot.under;
  std::error_code ec;
  if (make) {
    fs::create_directories(under, ec);
    if (ec) {
      error = "the folder " + under + " cannot be made: " + ec.message();
      return false;
    }
  }
  CFolderHandle folder;
  if (!folder.Open(under)) {
    if (errno != ENOENT || make) error = "the folder " + under + " cannot be opened: " + Why(errno);
    return false;
  }
  if (spot.own[0] == '\0') {
    out = std::move(folder);
    return true;
  }
  const std::string own = under + "/" + spot.own;
  if (make && mkdirat(folder.Descriptor(), spot.own, 0777) != 0 && errno != EEXIST) {
    error = "the folder " + own + " cannot be made: " + Why(errno);
    return false;
  }
  if (!out.OpenBeneath(folder, spot.own)) {
    // A link or a file under our folder's name was not put there by an
    // install: nothing of ours is there, and it is left alone.
    if (errno == ELOOP || errno == ENOTDIR) {
      if (make) error = own + " is not a folder (a symbolic link?); it is left as it is, and nothing was written in that folder";
    } else if (errno != ENOENT || make)
      error = "the folder " + own + " cannot be opened: " + Why(errno);
    return false;
  }
  return true;
}

// The regular file's text; false when it is not there, is not a regular
// file (a link is never followed) or cannot be read.
bool ReadAt(const CFolderHandle& folder, const std::string& name, std::string& text) {
  const int fd = folder.OpenFileForReading(name);
  if (fd < 0) return false;
  text.clear();
  char buffer[8192];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
  close(fd);
  return got == 0;
}

// Puts the text under the name: written whole to a new temporary file
// beside it, put on the disk and renamed over the name, so that an editor
// reading meanwhile sees the old file or the new one. A file that already
// holds the text is left as it is.
bool WriteAt(const CFolderHandle& folder, const std::string& shown, const std::string& name, const std::string& text,
             std::string& error) {
  std::string old;
  if (ReadAt(folder, name, old) && old == text) return true;
  std::string temp;
  const int fd = AfxCreateTempFileAt(folder.Descriptor(), u"vok", 0666, temp);
  if (fd < 0) {
    error = "no file can be written in " + shown + ": " + Why(errno);
    return false;
  }
  size_t done = 0;
  int failure = 0;
  while (done < text.size() && !failure) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno != EINTR) failure = errno;
    if (put > 0) done += size_t(put);
  }
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  // The rename replaces whatever the name holds by then, a link itself
  // included, and never writes through it.
  if (!failure && renameat(folder.Descriptor(), temp.c_str(), folder.Descriptor(), name.c_str()) != 0) failure = errno;
  if (failure) {
    unlinkat(folder.Descriptor(), temp.c_str(), 0);
    error = shown + "/" + name + " cannot be written: " + Why(failure);
    return false;
  }
  return true;
}

// Every name must be free or a regular file before any is written.
bool NamesFree(const CFolderHandle& folder, const std::string& shown, const FileTexts& files, std::string& error) {
  for (const auto& [name, text] : files) {
    if (folder.Exists(name) && !folder.IsRegularFile(name)) {
      error = shown + "/" + name + " is not a regular file (a symbolic link?); it is left as it is, and nothing was written in that folder";
      return false;
    }
  }
  return true;
}

bool WriteSpot(const CFolderHandle& folder, const std::string& shown, const FileTexts& files, std::string& error) {
  if (!NamesFree(folder, shown, files, error)) return false;
  for (const auto& [name, text] : files)
    if (!WriteAt(folder, shown, name, text, error)) return false;
  folder.Sync();
  return true;
}

// The library's flags in index order, read by the module's own classes; an
// index not there yet gives an empty list.
bool LibraryFlags(const std::string& library, std::vector<vokhostkit::LibraryFlag>& flags, std::string& error) {
  std::vector<VokIndexEntry> entries;
  {
    auto held = vokhostkit::ModuleGate::Enter();
    const VokIndexRead read = VokReadIndexEntries(library, entries, error);
    if (read == VokIndexRead::failed) return false;
  }
  flags.clear();
  for (const VokIndexEntry& e : entries)
    flags.push_back({e.flagId.ToUtf8(), e.engName.ToUtf8(), e.chnName.ToUtf8(), "Sub" + std::to_string(e.category + 1)});
  return true;
}

std::string Shown(const std::string& data, const EditorSpot& spot) {
  std::string folder = data + "/" + spot.under;
  if (spot.own[0] != '\0') folder += std::string("/") + spot.own;
  return folder;
}

// The stamp's folder, when the stamp is there and names one.
std::string StampedLibrary(const CFolderHandle& folder, const EditorSpot& spot) {
  std::string text;
  if (!ReadAt(folder, spot.stamp, text)) return std::string();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.find('\n') == std::string::npos ? text : std::string();
}

// The library's folder is named in the files' XML and JavaScript text,
// which are UTF-8 that XML can hold; a control character would not survive
// there either.
bool NameFitsTheFiles(const std::string& name) {
  for (size_t i = 0, length = 1; i < name.size(); i += length)
    if (!vokeditors::XmlChar(name, i, length) || static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F)
      return false;
  return true;
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}
}  // namespace

std::vector<VokEditorPlace> VokEditorPlaces(std::string& error) {
  const std::string data = DataFolder(error);
  if (data.empty()) return {};
  std::vector<VokEditorPlace> places;
  for (const EditorSpot& spot : kSpots) {
    VokEditorPlace place{spot.editor, Shown(data, spot), {}};
    for (const auto& [name, text] : FilesFor(spot, std::string(), {})) place.files.push_back(name);
    places.push_back(std::move(place));
  }
  return places;
}

bool VokInstallEditorFiles(const std::string& library, std::string& error) {
  std::error_code ec;
  const fs::path folder = fs::canonical(library, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = "no library folder " + library;
    return false;
  }
  if (!NameFitsTheFiles(folder.string())) {
    error = "the library folder's path " + folder.string() +
            " is not UTF-8 text without control characters, which the editors' files cannot name";
    return false;
  }
  // Kdenlive's lists split their values at semicolons.
  if (folder.string().find(';') != std::string::npos) {
    error = "the library folder's path " + folder.string() + " holds a semicolon, which Kdenlive's lists cannot name";
    return false;
  }
  // The library's lock (docs/formats.md, "The lock file"), where it can be
  // had, keeps an editing command from changing the index between our
  // reading it and writing the lists, which its own refresh would then
  // lose. The sample library is never edited, and nothing is written
  // there, not even the lock; nor is a library this user may not lock
  // edited by this user.
  const CString lock = CString::FromOsBytes(folder.string() + "/INDEX.LCK");
  const bool locked = !VokIsSampleLibrary(folder.string()) &&
                      AfxLockFile(lock, 10000, CString::FromOsBytes(folder.string() + "/INDEX.FLG"));
  if (!locked && GetLastError() == ERROR_LOCK_VIOLATION) {
    error = "another program is editing the flag library in " + folder.string() + "; nothing was written";
    return false;
  }
  struct Unlock {
    const CString& lock;
    bool locked;
    ~Unlock() {
      if (locked) AfxUnlockFile(lock);
    }
  } unlock{lock, locked};
  std::vector<vokhostkit::LibraryFlag> flags;
  if (!LibraryFlags(folder.string(), flags, error)) return false;
  const std::string data = DataFolder(error);
  if (data.empty()) return false;
  for (const EditorSpot& spot : kSpots) {
    CFolderHandle handle;
    if (!OpenSpot(data, spot, true, handle, error)) return false;
    if (!WriteSpot(handle, Shown(data, spot), FilesFor(spot, folder.string(), flags), error)) return false;
  }
  return true;
}

std::string VokInstalledLibrary(const VokEditorPlace& place) {
  for (const EditorSpot& spot : kSpots) {
    if (std::strcmp(spot.editor, place.editor) != 0) continue;
    std::string error;
    const std::string data = DataFolder(error);
    CFolderHandle handle;
    if (data.empty() || !OpenSpot(data, spot, false, handle, error)) return std::string();
    return StampedLibrary(handle, spot);
  }
  return std::string();
}

std::vector<std::string> VokRefreshEditorFiles(const std::string& library) {
  std::vector<std::string> problems;
  std::string error;
  const std::string data = DataFolder(error);
  if (data.empty()) return problems;  // nowhere anything could be installed
  std::vector<vokhostkit::LibraryFlag> flags;
  bool flagsRead = false;
  for (const EditorSpot& spot : kSpots) {
    CFolderHandle handle;
    error.clear();
    if (!OpenSpot(data, spot, false, handle, error)) {
      if (!error.empty()) problems.push_back(std::string(spot.editor) + ": " + error);
      continue;
    }
    const std::string stamped = StampedLibrary(handle, spot);
    if (!SameFolder(stamped, library)) continue;
    if (!flagsRead && !LibraryFlags(library, flags, error)) {
      problems.push_back(std::string(spot.editor) + ": " + error);
      continue;
    }
    flagsRead = true;
    if (!WriteSpot(handle, Shown(data, spot), FilesFor(spot, stamped, flags), error))
      problems.push_back(std::string(spot.editor) + ": " + error);
  }
  return problems;
}

bool VokUninstallEditorFiles(std::vector<std::string>& removed, std::string& error) {
  const std::string data = DataFolder(error);
  if (data.empty()) return false;
  for (const EditorSpot& spot : kSpots) {
    CFolderHandle handle;
    if (!OpenSpot(data, spot, false, handle, error)) {
      if (!error.empty()) return false;
      continue;
    }
    if (!handle.Exists(spot.stamp)) continue;
    const std::string shown = Shown(data, spot);
    // The stamp goes last: a removal stopped halfway is finished by the next.
    FileTexts files = FilesFor(spot, std::string(), {});
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
      if (handle.Exists(it->first) && !handle.Remove(it->first)) {
        error = shown + "/" + it->first + " cannot be removed: " + Why(errno);
        return false;
      }
    }
    handle.Close();
    // Our own folder goes too when nothing else was put in it.
    if (spot.own[0] != '\0') {
      CFolderHandle under;
      if (under.Open(data + "/" + spot.under)) unlinkat(under.Descriptor(), spot.own, AT_REMOVEDIR);
    }
    removed.push_back(std::string(spot.editor) + ": " + shown);
  }
  return true;
}
