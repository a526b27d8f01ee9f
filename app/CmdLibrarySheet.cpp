// vokflag library sheet: every flag of a library on one contact sheet, so an
// operator sees the whole library at a glance. The entries come from the
// index file as the module reads it (hostkit/LibraryIndex.h); each picture is the
// library flag painted flat by the module's CVokFlagObj::Draw, at a size
// that keeps the picture's shape (the picture service gives it).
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
const char kUsage[] =
    "  vokflag library sheet [--library DIR] [--category LIST] [--columns N] -o SHEET.png\n"
    "                               every flag of the library on one contact sheet\n"
    "\n"
    "  --library DIR                the library folder (default the configured one, else the\n"
    "                               built-in sample library)\n"
    "  --category LIST              the categories shown, by number 0 to 5 or as countries (0) and\n"
    "                               organizations (1), separated by commas (default all six)\n"
    "  --columns N                  cells a row, 1 to 100 (default 6)\n"
    "  -o, --output SHEET.png       the PNG to write, \"-\" for standard output; required\n"
    "  Each cell is 200 x 200 pixels: the picture fitted into 180 x 120 keeping its shape, and\n"
    "  under it the identifier, the English and the Chinese name. A flag whose picture is missing\n"
    "  or unreadable gets a grey cell crossed out in red that says so.";

constexpr int kCategories = 6;

int Usage(const std::string& why) { return VokUsageError(kUsage, "library sheet: " + why); }
int Fail(const std::string& why) { return VokFailure("library sheet: " + why); }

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
    start = end + 1;
  }
}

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
  DWORD* pixels = VokPictureLoadPicFile(path, extent);
  if (!pixels) {
    cell.missing = (AfxFileExists(path) ? "unreadable: " : "missing: ") + name;
    return;
  }
  GlobalFree(pixels);
  int width = 0, height = 0;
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
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      cell.pixels[size_t(y) * size_t(width) + size_t(x)] =
          VokColorToDword(block.GetAddress()[size_t(height - 1 - y) * size_t(width) + size_t(x)]);
}

int RunSheet(const std::vector<std::string>& args) {
  VokOptions o;
  o.Value("--library").Value("--category").Value("--columns").Value("--output").Short("-o", "--output");
  if (!o.Parse(args)) return Usage(o.Error());
  if (!o.Positionals().empty()) return Usage("unexpected argument " + o.Positionals()[0]);
  const std::optional<std::string> output = o.Get("--output");
  if (!output || output->empty()) return Usage("an output file is needed (-o SHEET.png)");
  if (!VokIsPngOutput(*output)) return Usage("only PNG files are written: " + *output + " does not end in .png");
  std::set<int> categories = {0, 1, 2, 3, 4, 5};
  if (auto list = o.Get("--category")) {
    auto chosen = ParseCategories(*list);
    if (!chosen) return Usage("--category takes 0 to 5, countries or organizations, separated by commas");
    categories = *chosen;
  }
  int columns = 6;
  if (auto n = o.Get("--columns")) {
    if (n->empty() || n->size() > 3 || n->find_first_not_of("0123456789") != std::string::npos || std::stoi(*n) < 1 ||
        std::stoi(*n) > 100)
      return Usage("--columns needs a number from 1 to 100");
    columns = std::stoi(*n);
  }

  std::string error;
  const std::string folder = VokLibraryFolderForRun(o.Get("--library"), error);
  if (folder.empty()) return Fail(error.empty() ? "the library folder name is empty" : error);
  std::vector<VokIndexEntry> entries;
  if (VokReadIndexEntries(folder, entries, error) == VokIndexRead::failed) return Fail(error);
  std::erase_if(entries, [&](const VokIndexEntry& e) { return !categories.count(e.category); });

  if (!entries.empty() && !VokOpenLibraryForRun(o.Get("--library"), error)) return Fail(error);
  std::vector<VokSheetCell> cells;
  std::string without;
  for (const VokIndexEntry& e : entries) {
    VokSheetCell cell;
    cell.id = e.flagId.ToUtf8();
    cell.english = e.engName.ToUtf8();
    cell.chinese = e.chnName.ToUtf8();
    PaintPicture(e, cell);
    if (!cell.missing.empty()) without += (without.empty() ? "" : ", ") + cell.id;
    cells.push_back(std::move(cell));
  }
  if (!entries.empty()) VokCloseLibraryForRun();

  const std::string title = AfxOsPath(CString::FromOsBytes(folder)) + ": " + std::to_string(cells.size()) +
                            (cells.size() == 1 ? " flag" : " flags");
  if (!VokWriteSheet(title, cells, columns, *output, error)) return Fail(error);
  // The sheet is made anyway: a missing picture is what it is there to show.
  if (!without.empty()) VokWarning("library sheet: flags without a picture, marked on the sheet: " + without);
  return kExitOk;
}

VokLibraryActionRegistration registration({"sheet", kUsage, &RunSheet});
}  // namespace
