// check-layers: reads every source file's #include lines and reports each
// include of one of our files that the layer table (tools/layers.txt) does
// not allow the file's folder. The build gives each target only the folders
// below it, but one target can hold several folders (the module's four), and
// this check holds every folder to its own line.
//
//   check-layers <source folder> <layer table>   exits 1 on any problem
//   check-layers --self-test                     checks the check on small
//                                                trees of its own
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One line of the table: a folder and what its files may include.
struct Layer {
  std::string folder;
  std::vector<std::string> sees;
};

struct Table {
  std::vector<Layer> layers;
  std::set<std::string> tops;   // first components of the folders on the left
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reads the table; a line it cannot read goes to problems.
Table ReadTable(const fs::path& file, std::vector<std::string>& problems) {
  Table table;
  std::ifstream in(file);
  if (!in) {
    problems.push_back(file.string() + ": cannot be read");
    return table;
  }
  std::map<std::string, std::vector<std::string>> groups;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string where = file.string() + ":" + std::to_string(number) + ": ";
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (line[0] == '@') {
      size_t eq = line.find('=');
      if (eq == std::string::npos) {
        problems.push_back(where + "a group needs \"@name = ...\"");
        continue;
      }
      groups[Trim(line.substr(0, eq))] = Words(line.substr(eq + 1));
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      problems.push_back(where + "a line needs \"folder: what it may include\"");
      continue;
    }
    Layer layer;
    layer.folder = Trim(line.substr(0, colon));
    for (const std::string& word : Words(line.substr(colon + 1))) {
      if (word[0] != '@') {
        layer.sees.push_back(word);
      } else if (auto g = groups.find(word); g != groups.end()) {
        layer.sees.insert(layer.sees.end(), g->second.begin(), g->second.end());
      } else {
        problems.push_back(where + "no group " + word + " defined above");
      }
    }
    table.tops.insert(layer.folder.substr(0, layer.folder.find('/')));
    table.layers.push_back(layer);
  }
  return table;
}

// True when path is the folder or lies under it.
bool Under(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

// The line a file belongs to: the longest folder that holds it.
const Layer* LayerOf(const Table& table, const std::string& file) {
  const Layer* best = nullptr;
  for (const Layer& layer : table.layers)
    if (Under(file, layer.folder) && (!best || layer.folder.size() > best->folder.size())) best = &layer;
  return best;
}

bool Allowed(const Layer& layer, const std::string& included) {
  if (Under(included, layer.folder)) return true;
  return std::any_of(layer.sees.begin(), layer.sees.end(),
                     [&](const std::string& seen) { return Under(included, seen); });
}

bool IsSource(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h", ".hh", ".hpp", ".inc", ".c", ".cc", ".cpp", ".cxx"};
  return kExtensions.count(p.extension().string()) != 0;
}

// The target of an #include line ("name" or <name>), with its kind of quote,
// or an empty name when the line is no include.
std::string IncludeOf(const std::string& line, char& quote) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return "";
  quote = line[i];
  size_t end = line.find(quote == '"' ? '"' : '>', i + 1);
  if (end == std::string::npos) return "";
  return line.substr(i + 1, end - i - 1);
}

std::string Relative(const fs::path& root, const fs::path& p) {
  return p.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
}

// Checks every source file under the table's top-level folders and gives
// one line per problem.
std::vector<std::string> Check(const fs::path& root, const fs::path& tableFile) {
  std::vector<std::string> problems;
  Table table = ReadTable(tableFile, problems);
  if (!problems.empty()) return problems;

  std::vector<std::string> files;
  for (const std::string& top : table.tops) {
    if (!fs::is_directory(root / top)) {
      problems.push_back(top + "/: named in the table but not in the source folder");
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / top))
      if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(Relative(root, entry.path()));
  }
  std::sort(files.begin(), files.end());

  for (const std::string& file : files) {
    const Layer* layer = LayerOf(table, file);
    if (!layer) {
      problems.push_back(file + ": its folder has no line in the layer table");
      continue;
    }
    std::ifstream in(root / file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      char quote = 0;
      std::string name = IncludeOf(line, quote);
      if (name.empty()) continue;
      std::string where = file + ":" + std::to_string(number) + ": ";
      std::string included;
      if (fs::is_regular_file(root / name)) {
        included = Relative(root, root / name);
      } else if (quote == '"' && fs::is_regular_file((root / file).parent_path() / name)) {
        included = Relative(root, (root / file).parent_path() / name);
      } else if (quote == '"') {
        problems.push_back(where + "includes \"" + name + "\", which is no file of ours (use <...> for others)");
        continue;
      } else {
        continue;   // a system or library header
      }
      if (!table.tops.count(included.substr(0, included.find('/')))) continue;
      if (Allowed(*layer, included)) continue;
      std::string sees = layer->folder;
      for (const std::string& s : layer->sees) sees += " " + s;
      problems.push_back(where + "includes " + included + ", but " + layer->folder + "/ may include only: " + sees);
    }
  }
  return problems;
}

// --self-test: small trees, each with the problems the check must find.
struct SelfCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;   // path, text
  std::vector<std::string> expected;                        // a part of each problem, in order
};

int SelfTest() {
  const std::string table =
      "@low = low\n"
      "low:\n"
      "low/inner:\n"
      "high: @low extra/One.h\n"
      "extra:\n"
      "pair/one:\n";
  const std::vector<std::pair<std::string, std::string>> base = {
      {"low/Low.h", "#pragma once\n"},
      {"low/Low.cpp", "#include \"low/Low.h\"\n#include <vector>\n"},
      {"high/High.h", "#include \"low/Low.h\"\n"},
      {"high/High.cpp", "#include \"High.h\"\n# include \"extra/One.h\"\n"},
      {"extra/One.h", ""},
      {"extra/Two.h", ""},
      {"pair/one/One.h", ""},
  };
  const std::vector<SelfCase> cases = {
      {"allowed includes pass", {}, {}},
      {"a lower layer including a higher one fails",
       {{"low/Bad.cpp", "#include \"high/High.h\"\n"}},
       {"low/Bad.cpp:1: includes high/High.h, but low/ may include only: low"}},
      {"an angle include of ours is checked too", {{"low/Angle.cpp", "#include <high/High.h>\n"}}, {"low/Angle.cpp:1"}},
      {"a subfolder with its own line loses its parent's sight",
       {{"low/inner/In.cpp", "#include \"low/Low.h\"\n"}},
       {"low/inner/In.cpp:1: includes low/Low.h"}},
      {"a single allowed header does not open its folder",
       {{"high/Two.cpp", "#include \"extra/Two.h\"\n"}},
       {"high/Two.cpp:1: includes extra/Two.h"}},
      {"a folder without a line fails", {{"pair/two/Two.cpp", "\n"}}, {"pair/two/Two.cpp: its folder has no line"}},
      {"an include that names no file fails", {{"high/Lost.cpp", "#include \"high/Gone.h\"\n"}}, {"high/Lost.cpp:1"}},
  };

  std::string pattern = (fs::temp_directory_path() / "check-layers-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "self-test: no temporary folder\n";
    return 1;
  }
  const fs::path dir = pattern;
  int failures = 0;
  for (const SelfCase& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "tree");
    std::ofstream(dir / "layers.txt") << table;
    for (const auto& files : {base, c.files})
      for (const auto& [path, text] : files) {
        fs::create_directories((dir / "tree" / path).parent_path());
        std::ofstream(dir / "tree" / path) << text;
      }
    std::vector<std::string> found = Check(dir / "tree", dir / "layers.txt");
    bool ok = found.size() == c.expected.size();
    for (size_t i = 0; ok && i < found.size(); ++i) ok = found[i].find(c.expected[i]) != std::string::npos;
    std::cout << (ok ? "ok   " : "FAIL ") << c.label << "\n";
    if (!ok) {
      ++failures;
      for (const std::string& p : found) std::cout << "       found: " << p << "\n";
      for (const std::string& e : c.expected) std::cout << "    expected: " << e << "\n";
    }
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--self-test") return SelfTest();
  if (argc != 3) {
    std::cerr << "usage: check-layers <source folder> <layer table> | --self-test\n";
    return 2;
  }
  std::vector<std::string> problems = Check(argv[1], argv[2]);
  for (const std::string& p : problems) std::cerr << p << "\n";
  if (!problems.empty()) {
    std::cerr << problems.size() << " include(s) break the layers of " << argv[2] << "\n";
    return 1;
  }
  std::cout << "every include keeps to " << argv[2] << "\n";
  return 0;
}
