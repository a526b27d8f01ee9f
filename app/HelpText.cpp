#include "app/HelpText.h"

#include <cctype>
#include <optional>
#include <sstream>
#include <vector>

namespace {
constexpr const char kProgram[] = "vokflag ";

// The column of the description on an option or synopsis line: the text
// after the first gap of two spaces or more; npos when there is none.
size_t DescriptionColumn(const std::string& line) {
  const size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos) return std::string::npos;
  const size_t gap = line.find("  ", indent);
  if (gap == std::string::npos) return std::string::npos;
  return line.find_first_not_of(' ', gap);
}

// Descriptions run on over lines indented this far or more; nearer the
// margin a line is an option, a synopsis or a heading of its own, unless it
// is prose.
constexpr size_t kContinuationIndent = 8;

// A line of running text near the margin: not an option, a synopsis, a
// heading ending in ':' or an option with a description beside it.
bool IsProse(const std::string& line) {
  const size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos || line[indent] == '-' || line.back() == ':') return false;
  if (line.compare(indent, sizeof kProgram - 1, kProgram) == 0) return false;
  return DescriptionColumn(line) == std::string::npos;
}

// Where a continuation of `line` starts.
size_t ContinuationIndent(const std::string& line) {
  const size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos) return 0;
  // An option or a synopsis with its description beside it: the
  // description's column.
  const size_t described = DescriptionColumn(line);
  if (described != std::string::npos) return described;
  // A synopsis: the arguments after the program and its command words.
  if (line.compare(indent, sizeof kProgram - 1, kProgram) == 0) {
    size_t at = indent + sizeof kProgram - 1;
    while (at < line.size() && std::islower(static_cast<unsigned char>(line[at]))) {
      const size_t end = line.find(' ', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return at;
  }
  return indent;
}

void WrapLine(const std::string& line, size_t width, std::string& out) {
  if (line.size() <= width) {
    out += line + "\n";
    return;
  }
  size_t indent = ContinuationIndent(line);
  if (indent * 2 > width) indent = 4;
  std::string current = line.substr(0, line.find_first_not_of(' '));
  size_t pos = current.size();
  bool first = true;
  while (pos < line.size()) {
    // The next word, with the spaces before it (kept on the first line so
    // that the columns of an option line stay as written).
    size_t start = pos;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size()) break;
    // An optional part ("[--index N]") is one word: it is not broken.
    size_t end = start;
    int depth = 0;
    for (; end < line.size() && (line[end] != ' ' || depth > 0); ++end) {
      if (line[end] == '[') ++depth;
      if (line[end] == ']' && depth > 0) --depth;
    }
    // So is an option with the name of its value ("-o SHEET.png").
    if (line[start] == '-' && end + 1 < line.size() && std::isupper(static_cast<unsigned char>(line[end + 1]))) {
      end = line.find(' ', end + 1);
      if (end == std::string::npos) end = line.size();
    }
    const std::string gap = line.substr(pos, start - pos), word = line.substr(start, end - start);
    const bool lineEmpty = current.find_first_not_of(' ') == std::string::npos;
    if (!lineEmpty && current.size() + gap.size() + word.size() > width) {
      out += current + "\n";
      current = std::string(indent, ' ') + word;
      first = false;
    } else {
      current += (lineEmpty && !first ? std::string() : gap) + word;
    }
    pos = end;
  }
  out += current + "\n";
}
}  // namespace


std::string VokWrapHelp(const std::string& text, size_t width) {
  // A description written over several lines is one paragraph, wrapped anew
  // as a whole.
  std::vector<std::string> lines;
  size_t column = std::string::npos;  // where the last line's description runs on
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t indent = line.find_first_not_of(' ');
    const bool runsOn = !lines.empty() && indent != std::string::npos && indent == column && line[indent] != '-';
    if (runsOn && (indent >= kContinuationIndent || (IsProse(lines.back()) && IsProse(line)))) {
      lines.back() += " " + line.substr(indent);
      continue;
    }
    lines.push_back(line);
    const size_t description = DescriptionColumn(line);
    column = description != std::string::npos ? description
             : (indent != std::string::npos && (indent >= kContinuationIndent || IsProse(line))) ? indent
                                                                                                   : std::string::npos;
  }
  std::string out;
  for (const std::string& l : lines) WrapLine(l, width, out);
  if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
  return out;
}

namespace {
// The command words of a synopsis line ("vokflag library add PICTURE ..."
// gives library, add); empty for any other line.
std::vector<std::string> CommandWords(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  std::vector<std::string> words;
  if (!(in >> word) || word != "vokflag") return words;
  while (in >> word && std::islower(static_cast<unsigned char>(word[0]))) words.push_back(word);
  return words;
}
}  // namespace

std::string VokUsageCommand(const char* usage) {
  // A text with the synopses of several actions is the help of what they
  // have in common ("doc").
  std::optional<std::vector<std::string>> common;
  std::istringstream in(usage);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words = CommandWords(line);
    if (words.empty()) continue;
    if (!common) {
      common = words;
      continue;
    }
    size_t same = 0;
    while (same < common->size() && same < words.size() && (*common)[same] == words[same]) ++same;
    common->resize(same);
  }
  std::string command;
  if (common)
    for (const std::string& w : *common) command += (command.empty() ? "" : " ") + w;
  return command;
}
