// The editors' description files of the frei0r filter, made from the host
// parameter table: each parameter's name, kind, default, range and help come
// from there; what is added here is how an editor shows it (a title, the
// unit it is shown in).
#pragma once

#include <string>
#include <vector>

#include "hostkit/FlagHost.h"

namespace vokeditors {

// The files come in two kinds: the build's, for the sample library and
// leaving the library to the plug-in's own choice (libraryFolder empty), and
// a user's, made for one library by "vokflag editors install", which paint
// from that library (libraryFolder, absolute). Either way the flag chooser
// starts at the table's flag when the library has it, else at its first.

// Kdenlive's effect description of frei0r.vokflag: an <effect> with a
// <parameter> per frei0r parameter, in the table's order. `flags` fill the
// flag chooser (identifiers as values, English names shown; an identifier
// holding a ";", which a Kdenlive list cannot hold, is left out). For a
// user's library the library is a list of that one folder: its list is that
// library's, so the effect offers no other.
std::string KdenliveEffect(const std::vector<vokhostkit::LibraryFlag>& flags, const std::string& libraryFolder = {});

// The length of the UTF-8 character at text[i] (1 for a byte that starts
// none), and whether it is one XML 1.0 text can hold: well-formed UTF-8
// (no overlong form, surrogate or code point past U+10FFFF), not U+FFFE or
// U+FFFF, and no control character but tab, line feed and carriage return.
bool XmlChar(const std::string& text, size_t i, size_t& length);

// MLT's metadata of the filter frei0r.vokflag (YAML, schema 0.3): titles,
// kinds, ranges, defaults and descriptions that every MLT program shows.
std::string MltMetadata();

// Shotcut's list of flags for the filter's chooser (flags.js beside its
// ui.qml): the identifiers and their English names, in library order.
std::string ShotcutFlagList(const std::vector<vokhostkit::LibraryFlag>& flags);

// Shotcut's table of the parameters (params.js beside its ui.qml): each
// one's default, and the range an editor offers for each number, so that
// a new filter starts at the table's defaults (its flag one of `flags`, its
// library `libraryFolder`, which the panel sets on a new filter when given).
std::string ShotcutParameters(const std::vector<vokhostkit::LibraryFlag>& flags,
                              const std::string& libraryFolder = {});

// The meta.qml of a user's filter folder: a filter of its own beside the
// build's (Shotcut lists both, and a project names the one it used), called
// "Flag (libraryName)".
std::string ShotcutUserMetadata(const std::string& libraryName);

// Shotcut's panel (ui.qml) and its part on the video (vui.qml), as the
// build's folder has them: the same files serve a user's folder.
const char* ShotcutPanel();
const char* ShotcutVideoPanel();

// The names of a user's Shotcut filter folder and its files, and of the
// build's folder (whose meta.qml stays the hand-written one).
constexpr const char kShotcutUserFolder[] = "vokflag_library";
constexpr const char kShotcutSystemFolder[] = "vokflag";
constexpr const char kKdenliveEffectFile[] = "frei0r_vokflag.xml";

}  // namespace vokeditors
