// The editors' description files of the frei0r filter, made from the host
// parameter table: each parameter's name, kind, default, range and help come
// from there; what is added here is how an editor shows it (a title, the
// unit it is shown in).
#pragma once

#include <string>
#include <vector>

#include "hostkit/FlagHost.h"

namespace vokeditors {

// Kdenlive's effect description of frei0r.vokflag: an <effect> with a
// <parameter> per frei0r parameter, in the table's order. `flags` fill the
// flag chooser (identifiers as values, English names shown).
std::string KdenliveEffect(const std::vector<vokhostkit::LibraryFlag>& flags);

// MLT's metadata of the filter frei0r.vokflag (YAML, schema 0.3): titles,
// kinds, ranges, defaults and descriptions that every MLT program shows.
std::string MltMetadata();

// Shotcut's list of flags for the filter's chooser (flags.js beside its
// ui.qml): the identifiers and their English names, in library order.
std::string ShotcutFlagList(const std::vector<vokhostkit::LibraryFlag>& flags);

// Shotcut's table of the parameters (params.js beside its ui.qml): each
// one's default, and the range an editor offers for each number, so that
// a new filter starts at the table's defaults.
std::string ShotcutParameters();

}  // namespace vokeditors
