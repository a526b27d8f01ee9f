// Which flags of a library's index on disk use a picture file, as the module
// tells one picture from another: a picture name joined to its category's
// folder, through folders and ".." as written, ignoring letter case.
#pragma once

#include <optional>
#include <string>

#include "hostkit/LibraryIndex.h"
#include "platform/CString.h"

// The first entry (categories 0 to 5, each from the head) of folder's index
// whose picture is the file that picName names in the category; nullopt when
// none is, the index cannot be read, or the name leads outside the library.
std::optional<VokIndexEntry> VokPictureOwner(const std::string& folder, int category, const CString& picName);

// Where the picture of the category lies (folder/SubN/picName as the OS
// takes it), when the name stays inside the library and a file is there;
// nullopt otherwise.
std::optional<std::string> VokPictureOnDisk(const std::string& folder, int category, const CString& picName);
