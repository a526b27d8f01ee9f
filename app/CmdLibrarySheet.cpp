// vokflag library sheet: every flag of a library on one contact sheet, so an
// operator sees the whole library at a glance. The entries come from the
// index file as the module reads it (hostkit/LibraryIndex.h); each picture is the
// library flag painted flat by the module's CVokFlagObj::Draw, at a size
// that keeps the picture's shape (the picture service gives it).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/ContactSheet.h"
#include "hostkit/LibraryIndex.h"
#include "app/LibrarySession.h"
#include "app/Options.h"
#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPicture.h"
#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"

namespace {
using voksheet::kMaxColumns;
using voksheet::kMaxRows;
using voksheet::kMaxSide;

// Paints the flags of a library into cells and writes them as one or more PNG contact sheets.
// RunSheet reads the index entries, drops the categories not asked for and settles the number of
// sheets, so that a wrong request ends before any painting. It then opens the library, has
// PaintPicture fill one cell per entry, closes the library and writes the sheets from the finished
// cells. A picture that cannot be had does not stop the run: the reason travels in the cell's
// missing text, which also feeds the closing warning.
const std::string kUsage =
    "  vokflag library sheet [--library DIR] [--category LIST] [--columns N] [--page N] -o SHEET.png\n"
    "                               every flag of the library on contact sheets\n"
    "\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)\n"
    "  --category LIST              the categories shown, by number 0 to 5 or as countries (0) and\n"
    "                               organizations (1), separated by commas (default all six)\n"
    "  --columns N                  cells a row, 1 to " + std::to_string(kMaxColumns) + " (default 6)\n"
    "  --page N                     only sheet N (from 1) of a library that takes several\n"
    "  -o, --output SHEET.png       the PNG to write, \"-\" for standard output; required. In a\n"
    "                               name with %d, every sheet is written, %d its number\n"
    "  A sheet is at most " + std::to_string(kMaxSide) + " pixels a side: " + std::to_string(kMaxRows) +
    " rows of cells. A library with more flags takes several sheets: give --page N or a name\n"
    "  with %d (sheet-%d.png). Each cell is 200 x 200 pixels: the picture fitted into 180 x 120\n"
    "  keeping its shape, and under it the identifier, the English and the Chinese name. A flag\n"
    "  whose picture is missing or unreadable gets a grey cell crossed out in red that says so.";

// ParseCategories accepts a single digit below this number; the default set in RunSheet lists the
// same categories and must change with it.
constexpr int kCategories = 6;

int Usage(const std::string& why) { return VokUsageError(kUsage.c_str(), "library sheet: " + why); }
int Fail(const std::string& why) { return VokFailure("library sheet: " + why); }

// Gives the set of categories named in the list, or nothing if one item is wrong. Repeats
// collapse: "0,countries,2" gives 0 and 2. An empty item is wrong too, so "1," is refused, as is
// an empty list.
std::optional<std::set<int>> ParseCategories(const std::string& list) {
  std::set<int> chosen;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find(',', start);
    const std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (item == "countries") chosen.insert(0);
    else if (item == "organizations") chosen.insert(1);
    else if (item.size() == 1 && item[0] >= '0' && item[0] < '0' + kCategories) chosen.insert(item[0] - '0');
    else return std::nullopt;
    if (end == std::string::npos) return chosen;
    // After a trailing comma start equals the list's length, which substr still accepts; it gives
    // an empty item, and that is refused.
    start = end + 1;
  }
}

// A whole number from 1 to `most` written as plain digits; 0 for anything
// else.
int SmallNumber(const std::string& text, int most) {
  // At most nine digits, so the largest value, 999999999, fits an int and stoi cannot throw. Signs
  // and spaces are refused, while leading zeros pass: "007" is 7.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int n = std::stoi(text);
  return n >= 1 && n <= most ? n : 0;
}

// `name` with every %d as the sheet's number.
std::string SheetName(const std::string& name, int page) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // At the last character compare sees one character only, so a lone % at the end is copied as
    // it stands. The extra step of i passes over the d: "s-%d.png" with page 3 gives "s-3.png".
    if (name.compare(i, 2, "%d") == 0) {
      out += std::to_string(page);
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

// The name a user might give for every sheet: `name` with -%d before its
// extension (sheet.png gives sheet-%d.png).
std::string NumberedName(const std::string& name) {
  if (name == "-") return "sheet-%d.png";
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a folder, not to an extension: "out.d/sheet" becomes
  // "out.d/sheet-%d", not "out-%d.d/sheet".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "-%d";
  return name.substr(0, dot) + "-%d" + name.substr(dot);
}

std::string Columns(int n) { return std::to_string(n) + (n == 1 ? " column" : " columns"); }

// Progress on standard error while flags are painted, when a person is
// watching it there: one line, rewritten in place, gone at the end.
class Progress {
public:
  explicit Progress(size_t total) : m_shown(total > 0 && !VokQuiet() && isatty(STDERR_FILENO)), m_total(total) {}
  ~Progress() {
    // Returns to the start of the line and erases it, so later messages begin on an empty line.
    if (m_shown) std::fputs("\r\033[K", stderr);
  }
  void Painted(size_t done) {
    if (!m_shown) return;
    std::fprintf(stderr, "\rvokflag: library sheet: painting flag %zu of %zu", done, m_total);
    std::fflush(stderr);
  }

private:
  bool m_shown;
  size_t m_total;
};

// The entry's picture as the module paints the library flag, or why not.
void PaintPicture(const VokIndexEntry& entry, VokSheetCell& cell) {
  CVokFlagObj flag;
  flag.SrcMode = FLAG_SRC_LIBRARY;
  flag.SrcLibID = entry.flagId;
  flag.MapMode = FLAG_MAP_PLANE;
  const CString path = flag.GetPicFile();
  const std::string name = entry.picFile.ToUtf8();
  if (path.IsEmpty()) {
    cell.missing = "no picture file";
    return;
  }
  CRect extent(0, 0, 0, 0);
  // Loaded only to learn the picture's size and whether it can be read; the pixels are freed at
  // once, and Draw below paints from the flag object.
  DWORD* pixels = VokPictureLoadPicFile(path, extent);
  if (!pixels) {
    cell.missing = (AfxFileExists(path) ? "unreadable: " : "missing: ") + name;
    return;
  }
  GlobalFree(pixels);
  int width = 0, height = 0;
  // Turns the picture's own size into the size it takes in the cell, so the block and the cell's
  // pixels are made for that size only.
  VokSheetFit(extent.Width(), extent.Height(), width, height);
  CVokMemBlock block;
  if (!block.Create(CSize(width, height)) ||
      !flag.Draw(CRect(0, 0, width, height), MIXMODE_OVER, &block, nullptr)) {
    cell.missing = "cannot be painted: " + name;
    return;
  }
  // The block's rows are bottom-up; the sheet's top first.
  cell.width = width;
  cell.height = height;
  cell.pixels.resize(size_t(width) * size_t(height));
  // Turns the rows over while converting the colours: with a height of 120, row 0 of the cell
  // comes from row 119 of the block.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      cell.pixels[size_t(y) * size_t(width) + size_t(x)] =
          VokColorToDword(block.GetAddress()[size_t(height - 1 - y) * size_t(width) + size_t(x)]);
}

int RunSheet(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--library").Value("--category").Value("--columns").Value("--page").Value("--output").Short("-o", "--output");
  if (!o.Parse(args)) return Usage(o.Error());
  if (!o.Positionals().empty()) return Usage("unexpected argument " + o.Positionals()[0]);
  const std::optional<std::string> output = o.Get("--output");
  if (!output || output->empty()) return Usage("an output file is needed (-o SHEET.png)");
  if (std::string why = VokPngOutputProblem(*output); !why.empty()) return Usage(why);
  if (VokRefusesTerminalOutput(*output, "library sheet")) return kExitFailed;
  std::set<int> categories = {0, 1, 2, 3, 4, 5};
  if (auto list = o.Get("--category")) {
    auto chosen = ParseCategories(*list);
    if (!chosen) return Usage("--category takes 0 to 5, countries or organizations, separated by commas");
    categories = *chosen;
  }
  int columns = 6;
  if (auto n = o.Get("--columns")) {
    columns = SmallNumber(*n, kMaxColumns);
    if (!columns) return Usage("--columns needs a number from 1 to " + std::to_string(kMaxColumns));
  }
  // Zero is free to mean this because SmallNumber gives 0 only for a refused number.
  int page = 0;  // every sheet
  if (auto n = o.Get("--page")) {
    page = SmallNumber(*n, 1 << 20);
    if (!page) return Usage("--page needs a sheet number from 1");
  }
  const bool numbered = output->find("%d") != std::string::npos;

  std::string error;
  const std::string folder = VokLibraryFolderForRun(o.Get("--library"), error);
  if (folder.empty()) return Fail(error.empty() ? "the library folder name is empty" : error);
  std::vector<VokIndexEntry> entries;
  if (VokReadIndexEntries(folder, entries, error) == VokIndexRead::failed) return Fail(error);
  // Filtering comes before the counting, so sheet numbers and flag positions refer to the chosen
  // categories only.
  std::erase_if(entries, [&](const VokIndexEntry& e) { return !categories.count(e.category); });

  // How many sheets, decided before anything is painted.
  const size_t perSheet = size_t(columns) * size_t(kMaxRows);
  // Divides rounding up: at 100 cells a sheet, 250 flags give (250 + 99) / 100 = 3. With no flags
  // the result is raised to 1, so an empty sheet is still written.
  const int sheets = int(std::max<size_t>(1, (entries.size() + perSheet - 1) / perSheet));
  const std::string count = std::to_string(entries.size()) + (entries.size() == 1 ? " flag" : " flags");
  if (page > sheets)
    return Usage("--page " + std::to_string(page) + ": the " + count + " take " + std::to_string(sheets) +
                 (sheets == 1 ? " sheet (--page 1)" : " sheets (--page 1 to " + std::to_string(sheets) + ")"));
  // Several sheets cannot share one plain name, so the run ends here with ways to ask for them.
  if (sheets > 1 && page == 0 && !numbered) {
    std::string why = "the " + count + " do not fit one sheet of at most " + std::to_string(kMaxSide) +
                      " pixels a side in " + Columns(columns) + " (" + std::to_string(perSheet) +
                      " a sheet); give --page 1 to " + std::to_string(sheets) + ", or an output name with %d (-o " +
                      NumberedName(*output) + " for " + SheetName(NumberedName(*output), 1) + " to " +
                      SheetName(NumberedName(*output), sheets) + ")";
    // The flags divided by the rows, rounded up: if a sheet had 10 rows, 95 flags would need 10
    // columns. The hint is left out when even the widest sheet is too small.
    const size_t fewest = (entries.size() + size_t(kMaxRows) - 1) / size_t(kMaxRows);
    if (fewest <= size_t(kMaxColumns))
      why += ", or --columns " + std::to_string(fewest) + " to " + std::to_string(kMaxColumns) + " for one sheet";
    return Usage(why);
  }
  const int first = page ? page : 1, last = page ? page : sheets;
  if (sheets > 1) {
    if (page)
      VokNote("library sheet: sheet " + std::to_string(page) + " of " + std::to_string(sheets) + ", flags " +
              std::to_string(size_t(page - 1) * perSheet + 1) + " to " +
              std::to_string(std::min(entries.size(), size_t(page) * perSheet)) + " of " + count + ", in " +
              SheetName(*output, page));
    else
      VokNote("library sheet: " + count + " on " + std::to_string(sheets) + " sheets of up to " +
              std::to_string(perSheet) + " (" + Columns(columns) + ", " + std::to_string(kMaxRows) +
              " rows): " + SheetName(*output, 1) + " to " + SheetName(*output, sheets));
  }

  // A half-open range of entries. For page 2 at 100 a sheet and 150 flags it runs from 100 up to,
  // not including, 150.
  const size_t from = size_t(first - 1) * perSheet, to = std::min(entries.size(), size_t(last) * perSheet);
  // With nothing to paint the library is not opened, and the same test guards the close after the
  // loop.
  if (from < to && !VokOpenLibraryForRun(o.Get("--library"), error)) return Fail(error);
  std::string without;
  std::vector<std::vector<VokSheetCell>> pages(size_t(last - first + 1));
  {
    // Lives in its own block so that the progress line is erased before the library closes and any
    // message follows.
    Progress progress(to - from);
    for (size_t i = from; i < to; ++i) {
      const VokIndexEntry& e = entries[i];
      VokSheetCell cell;
      cell.id = e.flagId.ToUtf8();
      cell.english = e.engName.ToUtf8();
      cell.chinese = e.chnName.ToUtf8();
      PaintPicture(e, cell);
      if (!cell.missing.empty()) without += (without.empty() ? "" : ", ") + cell.id;
      // Since from lies on a sheet boundary, this division gives the sheet's place in pages. The
      // cell is moved away here, so its missing text and id must be read before.
      pages[(i - from) / perSheet].push_back(std::move(cell));
      progress.Painted(i - from + 1);
    }
  }
  if (from < to) VokCloseLibraryForRun();

  for (int n = first; n <= last; ++n) {
    const std::string title = AfxOsPath(CString::FromOsBytes(folder)) + ": " + count +
                              (sheets > 1 ? ", sheet " + std::to_string(n) + " of " + std::to_string(sheets) : "");
    // Without %d there is just one pass here, as the check above let only a single sheet through,
    // so no sheet overwrites another.
    const std::string name = numbered ? SheetName(*output, n) : *output;
    // The first failed write ends the run; sheets written before it are left in place.
    if (!VokWriteSheet(title, pages[size_t(n - first)], columns, name, error)) return Fail(error);
  }
  // The sheet is made anyway: a missing picture is what it is there to show.
  if (!without.empty()) VokWarning("library sheet: flags without a picture, marked on the sheet: " + without);
  return kExitOk;
}

// kUsage is defined earlier in this file and so is built before this object; it must stay
// unchanged, because the registration is handed a pointer into it.
VokLibraryActionRegistration registration({"sheet", kUsage.c_str(), &RunSheet});
}  // namespace
