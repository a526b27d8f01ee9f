// A small command-line reader for the sub-commands: options are declared
// with whether they take a value; a value follows as the next argument or
// after '=' (so "--rect=-5,-3,32,20" works even though the value starts
// with '-'). A one-letter spelling ("-o") may stand for a long option and
// takes its value the same two ways ("-o FILE", "-o=FILE"); one-letter
// options may be written together ("-qo FILE", "-qoFILE"). "--" ends the
// options; "-" alone is a positional argument (standard input or output).
// Everything else that starts with '-' is an option, so a mistyped one is
// reported instead of being taken for a file name. A long option may be
// shortened to any prefix that names only it ("--out" for "--output").
// Every command takes "-q" / "--quiet", which silences notes and warnings
// on standard error (VokNote, VokWarning), never errors.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class VokOptions {
public:
  VokOptions();
  // Declares an option that takes a value ("--frame") or a switch ("--json").
  VokOptions& Value(const std::string& name);
  VokOptions& Switch(const std::string& name);
  // Declares a one-letter spelling ("-o") of a declared long option
  // ("--output"); Has() and Get() answer to the long name.
  VokOptions& Short(const std::string& shortName, const std::string& longName);

  // Reads the arguments; false with Error() set for an unknown or ambiguous
  // option, a missing value, a value given to a switch, or an option given
  // twice. "--quiet" among them makes the run quiet (VokSetQuiet).
  bool Parse(const std::vector<std::string>& args);
  const std::string& Error() const { return m_error; }

  bool Has(const std::string& name) const { return m_given.count(name) != 0; }
  std::optional<std::string> Get(const std::string& name) const;
  const std::vector<std::string>& Positionals() const { return m_positionals; }

private:
  // The declared long option that `spelled` names, whole or as a unique
  // prefix; empty with m_error set when there is none or several.
  std::string Resolve(const std::string& spelled);
  // Reads args[i], one-letter options written together ("-qo x.png"), the
  // last of them, or one followed by its value, taking a value; false with
  // m_error set for a letter that names no option.
  bool ParseBundle(const std::vector<std::string>& args, size_t& i);

  std::set<std::string> m_values, m_switches;
  std::map<std::string, std::string> m_shorts;  // "-o" -> "--output"
  std::map<std::string, std::string> m_given;
  std::vector<std::string> m_positionals;
  std::string m_error;
};

// True when the arguments ask for help: "--help" or "-h" before any "--".
// Checked before parsing, so help works whatever else is on the line.
bool VokWantsHelp(const std::vector<std::string>& args);
