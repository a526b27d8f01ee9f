// vokflag draw: paints a flag into a frame through the module's exported
// CVokFlagObj::Draw and writes the frame as a PNG file. With --time and
// --speed a waving flag is painted at that instant of the moving wave, as
// the video plug-ins paint it; --fit contain keeps the picture's shape
// inside --rect.
//
// The frame block's rows are bottom-up (memory row 0 is the bottom of the
// picture), while --rect and --clip are given as the PNG shows them, y down
// from the top. A rectangle's rows [T, B) of the PNG are the block's rows
// [H - B, H - T), and the block is written bottom row last, so the flag comes
// out upright where it was asked for.
#include <png.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/LibrarySession.h"
#include "app/Options.h"
#include "hostkit/FitPicture.h"
#include "hostkit/MovingFlag.h"
#include "flag/VokFlagObj.h"
#include "hostlibs/VokDocument/VokDocument.h"
#include "hostlibs/VokPicture/PictureStatus.h"
#include "hostapi/VokMemBlock.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"

namespace {
const char* const kUsage =
    "  vokflag draw (--picture FILE | --flag ID | --none | --document FILE [--index N]) [OPTIONS] -o OUT.png\n"
    "                               paint a flag into a frame and write it as a PNG\n"
    "\n"
    "  the flag (exactly one):\n"
    "  --picture FILE               a picture file (BMP, PNG, JPEG, GIF); source mode 2\n"
    "  --flag ID                    a flag of the library; source mode 1\n"
    "  --none                       no picture: the frame stays as filled; source mode 0\n"
    "  --document FILE              a flag object of a caption document, drawn as stored\n"
    "  --index N                    which flag object of --document, from 1 (default 1)\n"
    "\n"
    "  options:\n"
    "  --map MODE                   plane, wave, ball, flare1, flare2 or a number; only wave changes\n"
    "                               the painting (default plane, or the document's)\n"
    "  --source-mode N              sets the flag's source mode after the source, to try other values\n"
    "  --frame WxH                  frame size in pixels, 1 to 1000000 a side (default 1920x1080)\n"
    "  --background AARRGGBB        the frame's fill before painting (default 00000000)\n"
    "  --rect L,T,R,B               target rectangle, x right and y down from the top left; the\n"
    "                               picture is scaled to it (default the whole frame)\n"
    "  --clip L,T,R,B               only pixels inside it change (default no clip)\n"
    "  --mix N                      0 picture over frame, 1 frame over picture, other values replace\n"
    "                               (default 0)\n"
    "  --time SECONDS               the instant of a moving wave to paint, with --map wave, as the\n"
    "                               video plug-ins paint that frame (default 0)\n"
    "  --speed HZ                   wave cycles a second; 0 keeps the cloth still, as the module\n"
    "                               paints it (default 0)\n"
    "  --fit stretch|contain        stretch: the picture fills --rect; contain: it keeps its shape,\n"
    "                               as large as fits in --rect and centred (default stretch)\n"
    "  --library DIR                the flag library for --flag, this run only (default the\n"
    "                               configured one, else the built-in sample library)\n"
    "  -o, --output OUT.png         the PNG to write, \"-\" for standard output; required.\n"
    "                               A name ending in anything but .png is refused\n"
    "  -h, --help                   this help";

// A frame is one block of 32-bit pixels in memory: sides up to 65535 and
// at most 2^28 pixels (1 GiB), beyond which no real frame goes and the
// allocation itself would take the machine down.
constexpr long long kMaxFrameSide = 65535;
constexpr long long kMaxFramePixels = 1LL << 28;

int Usage(const std::string& why) { return VokUsageError(kUsage, "draw: " + why); }

int Failed(const std::string& why) { return VokFailure("draw: " + why); }

// A whole decimal integer that fits 32 bits, nothing else around it.
std::optional<long long> ParseInt(const std::string& s, long long lo = INT_MIN, long long hi = INT_MAX) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || end == s.c_str() || v < lo || v > hi) return std::nullopt;
  return v;
}

// A finite decimal number, nothing else around it.
std::optional<double> ParseNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (errno || *end || end == s.c_str() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::vector<long long>> ParseList(const std::string& s, char sep, size_t count) {
  std::vector<long long> out;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find(sep, start);
    auto v = ParseInt(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!v) return std::nullopt;
    out.push_back(*v);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

std::optional<int> ParseMap(const std::string& s) {
  const char* names[] = {"plane", "wave", "ball", "flare1", "flare2"};
  for (int i = 0; i < 5; ++i)
    if (s == names[i]) return i;
  if (auto v = ParseInt(s)) return int(*v);
  return std::nullopt;
}

std::optional<DWORD> ParseColor(const std::string& s) {
  if (s.size() != 8) return std::nullopt;
  DWORD v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = (v << 4) | DWORD(d);
  }
  return v;
}

// PNG rows (y down) to block rows (bottom-up) for a frame `height` rows tall;
// nullopt when the result does not fit 32 bits.
std::optional<RECT> ToBlockRows(const std::vector<long long>& ltrb, long long height) {
  const long long top = height - ltrb[3], bottom = height - ltrb[1];
  if (top < INT_MIN || top > INT_MAX || bottom < INT_MIN || bottom > INT_MAX) return std::nullopt;
  return RECT{LONG(ltrb[0]), LONG(top), LONG(ltrb[2]), LONG(bottom)};
}

// The block as an 8-bit RGBA PNG with straight alpha. A negative row stride
// tells libpng that the rows are stored bottom-up; "-" is standard output.
// The fast compression setting gives the same pixels in a somewhat larger
// file at a fraction of the default's time, which otherwise dominates a draw.
bool WritePng(const std::string& path, const CVokMemBlock& block, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(block.GetSize().cx);
  image.height = png_uint_32(block.GetSize().cy);
  image.format = PNG_FORMAT_BGRA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  const png_int_32 stride = -png_int_32(image.width) * 4;
  const bool toStdout = path == "-";
  const int written = toStdout ? png_image_write_to_stdio(&image, stdout, 0, block.GetAddress(), stride, nullptr)
                               : png_image_write_to_file(&image, path.c_str(), 0, block.GetAddress(), stride, nullptr);
  if (!written || (toStdout && std::fflush(stdout) != 0)) {
    error = "cannot write " + (toStdout ? std::string("the PNG to standard output") : path) + ": " +
            (written ? std::string("the output is closed or full") : std::string(image.message));
    return false;
  }
  return true;
}

int RunDraw(const std::vector<std::string>& args) {
  if (VokWantsHelp(args)) return VokPrintHelp(kUsage);
  VokOptions opts;
  opts.Value("--output").Short("-o", "--output");
  opts.Value("--picture").Value("--flag").Switch("--none").Value("--map").Value("--source-mode").Value("--frame");
  opts.Value("--background").Value("--rect").Value("--clip").Value("--mix").Value("--library");
  opts.Value("--document").Value("--index").Value("--time").Value("--speed").Value("--fit");
  if (!opts.Parse(args)) return Usage(opts.Error());
  if (!opts.Positionals().empty()) return Usage("unexpected argument " + opts.Positionals()[0]);
  const std::optional<std::string> output = opts.Get("--output");
  if (!output || output->empty()) return Usage("an output file is needed (-o OUT.png)");
  if (!VokIsPngOutput(*output)) return Usage("only PNG files are written: " + *output + " does not end in .png");
  const int sources =
      int(opts.Has("--picture")) + int(opts.Has("--flag")) + int(opts.Has("--none")) + int(opts.Has("--document"));
  if (sources != 1) return Usage("give exactly one of --picture, --flag, --none and --document");
  if (opts.Has("--index") && !opts.Has("--document")) return Usage("--index chooses a flag of a --document");
  // The N-th flag object of the document, counted from 1 as doc show counts.
  long long documentIndex = 1;
  if (auto n = opts.Get("--index")) {
    auto v = ParseInt(*n, 1);
    if (!v) return Usage("--index needs a number from 1");
    documentIndex = *v;
  }

  CSize frame(1920, 1080);
  if (auto f = opts.Get("--frame")) {
    auto v = ParseList(*f, 'x', 2);
    if (!v || (*v)[0] <= 0 || (*v)[1] <= 0 || (*v)[0] > kMaxFrameSide || (*v)[1] > kMaxFrameSide)
      return Usage("--frame needs WxH, each from 1 to 65535");
    if ((*v)[0] * (*v)[1] > kMaxFramePixels)
      return Usage("--frame " + *f + " is too large: a frame has at most 268435456 (2^28) pixels");
    frame = CSize(LONG((*v)[0]), LONG((*v)[1]));
  }
  DWORD background = 0;
  if (auto b = opts.Get("--background")) {
    auto v = ParseColor(*b);
    if (!v) return Usage("--background needs eight hexadecimal digits AARRGGBB");
    background = *v;
  }
  // The rectangle stays in the PNG's coordinates until the picture is known,
  // since --fit contain centres the picture in it as the PNG shows it.
  std::vector<long long> box{0, 0, frame.cx, frame.cy};
  if (auto r = opts.Get("--rect")) {
    auto v = ParseList(*r, ',', 4);
    if (!v || !ToBlockRows(*v, frame.cy)) return Usage("--rect needs L,T,R,B as 32-bit integers");
    box = *v;
  }
  double seconds = 0, speed = 0;
  if (auto t = opts.Get("--time")) {
    auto v = ParseNumber(*t);
    if (!v) return Usage("--time needs a number of seconds");
    seconds = *v;
  }
  if (auto f = opts.Get("--speed")) {
    auto v = ParseNumber(*f);
    if (!v) return Usage("--speed needs a number of wave cycles per second");
    speed = *v;
  }
  PictureFit fit = PictureFit::Stretch;
  if (auto f = opts.Get("--fit")) {
    auto v = PictureFitFromName(f->c_str());
    if (!v) return Usage("--fit needs stretch or contain");
    fit = *v;
  }
  std::optional<RECT> clip;
  if (auto c = opts.Get("--clip")) {
    auto v = ParseList(*c, ',', 4);
    clip = v ? ToBlockRows(*v, frame.cy) : std::nullopt;
    if (!clip) return Usage("--clip needs L,T,R,B as 32-bit integers");
  }
  int mix = 0;
  if (auto m = opts.Get("--mix")) {
    auto v = ParseInt(*m);
    if (!v) return Usage("--mix needs an integer");
    mix = int(*v);
  }
  int map = FLAG_MAP_PLANE;
  if (auto m = opts.Get("--map")) {
    auto v = ParseMap(*m);
    if (!v) return Usage("--map needs plane, wave, ball, flare1, flare2 or a number");
    map = *v;
  }
  std::optional<int> sourceMode;
  if (auto s = opts.Get("--source-mode")) {
    auto v = ParseInt(*s);
    if (!v) return Usage("--source-mode needs an integer");
    sourceMode = int(*v);
  }

  CVokFlagObj own;
  CVokFlagObj* pFlag = &own;
  CVokObList documentObjects;
  if (auto d = opts.Get("--document")) {
    CString docError;
    if (!VokDocumentLoad(CString::FromUtf8(*d), documentObjects, nullptr, docError)) return Failed(docError.ToUtf8());
    long long seen = 0;
    pFlag = nullptr;
    for (POSITION pos = documentObjects.GetHeadPosition(); pos && !pFlag;) {
      CObject* o = documentObjects.GetNext(pos);
      if (o && o->IsKindOf(RUNTIME_CLASS(CVokFlagObj)) && ++seen == documentIndex) pFlag = static_cast<CVokFlagObj*>(o);
    }
    if (!pFlag)
      return Failed(*d + " has " + std::to_string(seen) + " flag object" + (seen == 1 ? "" : "s") + ", no flag " +
                    std::to_string(documentIndex));
  }
  CVokFlagObj& flag = *pFlag;
  // A document's flag keeps its own map mode unless one is asked for.
  if (!opts.Has("--document") || opts.Has("--map")) flag.MapMode = map;
  if (opts.Has("--document")) {
    // The document's flag is drawn as it was stored.
  } else if (auto p = opts.Get("--picture")) {
    flag.SrcMode = FLAG_SRC_PICFILE;
    flag.SrcPicFile = CString::FromUtf8(*p);
  } else if (auto id = opts.Get("--flag")) {
    flag.SrcMode = FLAG_SRC_LIBRARY;
    flag.SrcLibID = CString::FromUtf8(*id);
  } else {
    flag.SrcMode = FLAG_SRC_NONE;
  }
  if (sourceMode) flag.SrcMode = *sourceMode;

  const bool needsLibrary = opts.Has("--flag") || opts.Has("--library") ||
                            (opts.Has("--document") && flag.SrcMode == FLAG_SRC_LIBRARY);
  if (needsLibrary) {
    std::string error;
    if (!VokOpenLibraryForRun(opts.Get("--library"), error)) return Failed(error);
  }

  if (fit == PictureFit::Contain && flag.SrcMode != FLAG_SRC_NONE) {
    // A picture that cannot be read keeps the box; painting then fails and
    // says so.
    if (auto size = PictureSizeOf(flag.GetPicFile())) {
      const CRect fitted = ContainRect(CRect(LONG(box[0]), LONG(box[1]), LONG(box[2]), LONG(box[3])), *size);
      box = {fitted.left, fitted.top, fitted.right, fitted.bottom};
    }
  }
  const RECT rect = *ToBlockRows(box, frame.cy);

  CVokMemBlock block;
  int result = kExitOk;
  std::string error;
  if (!block.Create(frame)) {
    result = Failed("cannot allocate a frame of " + std::to_string(frame.cx) + "x" + std::to_string(frame.cy));
  } else {
    tagCOLOR32* p = block.GetAddress();
    const tagCOLOR32 fill = VokColorFromDword(background);
    for (LONGLONG i = 0, n = LONGLONG(frame.cx) * frame.cy; i < n; ++i) p[i] = fill;
    vokpic::ResetLastPictureStatus();
    if (!DrawFlagAt(flag, CRect(rect), MIXMODE(mix), &block, clip ? &*clip : nullptr, WavePhaseAt(seconds, speed))) {
      SetLastError(ERROR_SUCCESS);
      const CString picFile = flag.GetPicFile();
      // The library never follows a picture name that leads out of it.
      const bool outside = picFile.IsEmpty() && GetLastError() == ERROR_BAD_PATHNAME;
      const std::string path = picFile.ToUtf8();
      const bool empty = LONGLONG(rect.right) <= rect.left || LONGLONG(rect.bottom) <= rect.top;
      const vokpic::PictureStatus why =
          path.empty() ? vokpic::PictureStatus() : vokpic::PictureStatusSinceReset(picFile);
      result = Failed(empty          ? std::string("the target rectangle is empty")
                      : outside      ? "the picture name of flag " + flag.SrcLibID.ToOsBytes() +
                                      " leads outside the library folder; it is not drawn"
                      : path.empty() ? std::string("the flag has no picture (is the flag in the library?)")
                      : why.Ok()     ? "the picture could not be painted: " + path
                                     : AfxOsPath(picFile) + ": " + why.Describe());
    } else if (!WritePng(*output, block, error)) {
      result = Failed(error);
    }
  }
  if (needsLibrary) VokCloseLibraryForRun();
  return result;
}

VokCommandRegistration registration({"draw", kUsage, &RunDraw});
}  // namespace
