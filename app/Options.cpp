/*
 * Sorts a command's arguments into options and positionals against the names declared beforehand.
 * Declarations return the object so that they chain, and must come before Parse. Parse works left
 * to right, turning short letters and unique prefixes into full long names, under which values are
 * stored; Get therefore takes the long name however the option was typed. The first error stops
 * parsing with a message set, and what was stored up to then stays.
 */
#include "app/Options.h"

#include <algorithm>

#include "app/Command.h"

VokOptions::VokOptions() { Switch("--quiet").Short("-q", "--quiet"); }

VokOptions& VokOptions::Value(const std::string& name) { m_values.insert(name); return *this; }
VokOptions& VokOptions::Switch(const std::string& name) { m_switches.insert(name); return *this; }
VokOptions& VokOptions::Short(const std::string& shortName, const std::string& longName) {
  m_shorts[shortName] = longName;
  return *this;
}

bool VokOptions::Parse(const std::vector<std::string>& args) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" counts as a positional, so it can stand for a stream.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      m_positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const std::string spelled = name;
    // The length is that of the part before '=': "-o=x" stays here with an inline value, while
    // "-qo=x" goes to ParseBundle, which reads the whole word again.
    if (name.compare(0, 2, "--") != 0 && name.size() > 2) {
      if (!ParseBundle(args, i)) return false;
      continue;
    }
    if (name.compare(0, 2, "--") != 0) {
      auto s = m_shorts.find(name);
      if (s == m_shorts.end()) { m_error = "unknown option " + spelled; return false; }
      name = s->second;
    } else {
      name = Resolve(spelled);
      if (name.empty()) return false;
    }
    // Since the key is the long name, a short and a long spelling of one option count as a repeat.
    if (m_given.count(name)) { m_error = name + " is given twice"; return false; }
    if (m_switches.count(name)) {
      if (inlineValue) { m_error = spelled + " takes no value"; return false; }
      m_given[name] = "";
    } else if (m_values.count(name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) { m_error = spelled + " needs a value"; return false; }
        // The next argument is taken unseen, even when it starts with '-' or is "--".
        value = args[++i];
      }
      m_given[name] = value;
    } else {
      m_error = "unknown option " + spelled;
      return false;
    }
  }
  if (Has("--quiet")) VokSetQuiet(true);
  return true;
}

// Advances `i` when the last letter's value is the next argument, so that the caller's loop skips
// it.
bool VokOptions::ParseBundle(const std::vector<std::string>& args, size_t& i) {
  const std::string& a = args[i];
  for (size_t at = 1; at < a.size(); ++at) {
    const std::string letter = std::string("-") + a[at];
    auto s = m_shorts.find(letter);
    if (s == m_shorts.end()) { m_error = "unknown option " + letter; return false; }
    const std::string& name = s->second;
    if (m_given.count(name)) { m_error = name + " is given twice"; return false; }
    if (!m_values.count(name)) {
      m_given[name] = "";
      continue;
    }
    // A letter that takes a value takes the rest of the word ("-ox.png",
    // "-qo=x.png"), else the next argument ("-qo x.png").
    std::string value = a.substr(at + 1);
    if (!value.empty() && value[0] == '=') value.erase(0, 1);
    // Tests the position, not an empty value: "-qo=" gives an empty value and leaves the next
    // argument alone.
    if (at + 1 >= a.size()) {
      if (i + 1 >= args.size()) { m_error = letter + " needs a value"; return false; }
      value = args[++i];
    }
    m_given[name] = value;
    return true;
  }
  return true;
}

std::string VokOptions::Resolve(const std::string& spelled) {
  // An exact name wins even when it is also the start of a longer one.
  if (m_values.count(spelled) || m_switches.count(spelled)) return spelled;
  std::vector<std::string> candidates;
  for (const auto* names : {&m_values, &m_switches})
    for (const std::string& n : *names)
      if (n.compare(0, spelled.size(), spelled) == 0) candidates.push_back(n);
  std::sort(candidates.begin(), candidates.end());
  if (candidates.size() == 1) return candidates[0];
  if (candidates.empty()) {
    m_error = "unknown option " + spelled;
  } else {
    m_error = "option " + spelled + " is ambiguous; possibilities:";
    for (const std::string& n : candidates) m_error += " " + n;
  }
  return std::string();
}

// A given switch yields an empty string; only an option not given yields nullopt.
std::optional<std::string> VokOptions::Get(const std::string& name) const {
  auto it = m_given.find(name);
  if (it == m_given.end()) return std::nullopt;
  return it->second;
}

// Looks at the raw words without Parse, so help is found even beside invalid options.
bool VokWantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}
