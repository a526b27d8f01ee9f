// A small command-line reader for the sub-commands: options are declared
// with whether they take a value; a value follows as the next argument or
// after '=' (so "--rect=-5,-3,32,20" works even though the value starts
// with '-'). Everything else is a positional argument.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class VokOptions {
public:
  // Declares an option that takes a value ("--frame") or a switch ("--json").
  VokOptions& Value(const std::string& name);
  VokOptions& Switch(const std::string& name);

  // Reads the arguments; false with Error() set for an unknown option, a
  // missing value, a value given to a switch, or an option given twice.
  bool Parse(const std::vector<std::string>& args);
  const std::string& Error() const { return m_error; }

  bool Has(const std::string& name) const { return m_given.count(name) != 0; }
  std::optional<std::string> Get(const std::string& name) const;
  const std::vector<std::string>& Positionals() const { return m_positionals; }

private:
  std::set<std::string> m_values, m_switches;
  std::map<std::string, std::string> m_given;
  std::vector<std::string> m_positionals;
  std::string m_error;
};
