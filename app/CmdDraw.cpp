// vokflag draw: reads its options and hands them to DrawFrame.cpp, which
// paints a flag into a frame through the host kit's painter (the module's
// exported CVokFlagObj::Draw underneath) and writes the frame as a PNG file.
// With --time and --speed a waving flag is painted at that instant of the
// moving wave, as the video plug-ins paint it; --fit contain keeps the
// picture's shape inside --rect, as a frame of --par pixels shows it. --rect and --clip are given as the PNG
// shows them, y down from the top, as the host kit takes a host's frame.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/DrawFrame.h"
#include "app/DrawOptions.h"
#include "app/Options.h"
#include "hostkit/FitPicture.h"
#include "hostlibs/VokPicture/PictureFormats.h"

namespace {
// A frame is one block of 32-bit pixels in memory: sides up to 65535 and
// at most 2^28 pixels (1 GiB), beyond which no real frame goes and the
// allocation itself would take the machine down. The help says these
// numbers from here too.
constexpr long long kMaxFrameSide = 65535;
constexpr long long kMaxFramePixels = 1LL << 28;

const char* const kUsageText =
    "  vokflag draw (--picture FILE | --flag ID | --none | --document FILE [--index N]) [OPTIONS] -o OUT.png\n"
    "                               paint a flag into a frame and write it as a PNG\n"
    "\n"
    "  the flag (exactly one):\n"
    "  --picture FILE               a picture file ({formats}), \"-\" for standard\n"
    "                               input; source mode 2\n"
    "  --flag ID                    a flag of the library; source mode 1\n"
    "  --none                       no picture: the frame stays as filled; source mode 0\n"
    "  --document FILE              a flag object of a caption document, drawn as stored\n"
    "  --index N                    which flag object of --document, from 1 (default 1)\n"
    "\n"
    "  options:\n"
    "  --map MODE                   plane, wave, ball, flare1, flare2 or a number; only wave changes\n"
    "                               the painting (default plane, or the document's)\n"
    "  --source-mode N              sets the flag's source mode after the source, to try other values\n"
    "  --frame WxH                  frame size in pixels, 1 to {max-side} a side and at most {max-pixels}\n"
    "                               pixels (default 1920x1080)\n"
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
    "  --par N:D                    the frame's pixel aspect ratio, a pixel's width over its height\n"
    "                               (16:15, 64:45 for anamorphic PAL); contain keeps the picture's\n"
    "                               shape as such a frame shows it (default 1:1)\n"
    "  --library DIR                the flag library for --flag, this run only (default the\n"
    "                               configured one, else the built-in sample library)\n"
    "  -o, --output OUT.png         the PNG to write, \"-\" for standard output; required. Any\n"
    "                               name is written as PNG; one whose extension names another\n"
    "                               picture format (.jpg, .bmp...) is refused\n"
    "  -h, --help                   this help";

// The usage with the picture formats that the picture service reads, named
// by its table of decoders, and the frame's limits as they are checked.
const char* DrawUsage() {
  static const std::string usage = [] {
    std::string text = kUsageText;
    const std::string marker = "{formats}";
    text.replace(text.find(marker), marker.size(), vokpic::PictureFormatNames(", ", ", "));
    for (const auto& [name, value] : {std::pair<std::string, long long>{"{max-side}", kMaxFrameSide},
                                      {"{max-pixels}", kMaxFramePixels}})
      text.replace(text.find(name), name.size(), std::to_string(value));
    return text;
  }();
  return usage.c_str();
}
const char* const kUsage = DrawUsage();

// The command whose options are being read: draw, or another that paints
// as draw does (ReadDrawOptions), whose name and help a usage error names.
const DrawOptionsCaller kDrawItself{"draw", kUsage, nullptr};
const DrawOptionsCaller* g_reading = &kDrawItself;

int Usage(const std::string& why) {
  return VokUsageError(g_reading->usage, std::string(g_reading->name) + ": " + why);
}

// A whole decimal integer that fits 32 bits, nothing else around it.
std::optional<long long> ParseInt(const std::string& s, long long lo = INT_MIN, long long hi = INT_MAX) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || end == s.c_str() || v < lo || v > hi) return std::nullopt;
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

// True when a rectangle's rows can be turned bottom-up for the module in a
// frame `height` rows tall, as 32-bit values.
bool FitsBlockRows(const std::vector<long long>& ltrb, long long height) {
  const long long top = height - ltrb[3], bottom = height - ltrb[1];
  return top >= INT_MIN && top <= INT_MAX && bottom >= INT_MIN && bottom <= INT_MAX;
}

vokhostkit::PixelBox BoxOf(const std::vector<long long>& ltrb) {
  return vokhostkit::PixelBox{ltrb[0], ltrb[1], ltrb[2] - ltrb[0], ltrb[3] - ltrb[1]};
}

// A pixel aspect ratio N:D of two positive numbers ("16:15", "1.5:1"), as
// the quotient; nothing for anything else, or a quotient that is not a
// finite positive number.
std::optional<double> ParsePixelAspect(const std::string& s) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto n = VokParseNumber(s.substr(0, colon)), d = VokParseNumber(s.substr(colon + 1));
  if (!n || !d || !(*n > 0) || !(*d > 0)) return std::nullopt;
  const double par = *n / *d;
  if (!std::isfinite(par) || !(par > 0)) return std::nullopt;
  return par;
}

// The caller's name and help for the messages while its options are read.
class ReadingFor {
public:
  explicit ReadingFor(const DrawOptionsCaller& caller) { g_reading = &caller; }
  ~ReadingFor() { g_reading = &kDrawItself; }
  ReadingFor(const ReadingFor&) = delete;
  ReadingFor& operator=(const ReadingFor&) = delete;
};
}  // namespace

std::optional<double> VokParseNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (errno || *end || end == s.c_str() || !std::isfinite(v)) return std::nullopt;
  return v;
}

int ReadDrawOptions(const std::vector<std::string>& args, DrawRequest& r, const DrawOptionsCaller* caller,
                    VokOptions* parsed) {
  ReadingFor reading(caller ? *caller : kDrawItself);
  if (VokWantsHelp(args)) return VokPrintHelp(g_reading->usage);
  VokOptions local;
  VokOptions& opts = parsed ? *parsed : local;
  if (caller && caller->declare) caller->declare(opts);
  opts.Value("--output").Short("-o", "--output");
  opts.Value("--picture").Value("--flag").Switch("--none").Value("--map").Value("--source-mode").Value("--frame");
  opts.Value("--background").Value("--rect").Value("--clip").Value("--mix").Value("--library");
  opts.Value("--document").Value("--index").Value("--time").Value("--speed").Value("--fit");
  opts.Value("--par");
  if (!opts.Parse(args)) return Usage(opts.Error());
  if (!opts.Positionals().empty()) return Usage("unexpected argument " + opts.Positionals()[0]);
  const std::optional<std::string> output = opts.Get("--output");
  // Another command reads its own output's name and kind.
  if (!caller) {
    if (!output || output->empty()) return Usage("an output file is needed (-o OUT.png)");
    if (std::string why = VokPngOutputProblem(*output); !why.empty()) return Usage(why);
    if (VokRefusesTerminalOutput(*output, "draw")) return kExitFailed;
    r.output = *output;
  }
  const int sources =
      int(opts.Has("--picture")) + int(opts.Has("--flag")) + int(opts.Has("--none")) + int(opts.Has("--document"));
  if (sources != 1) return Usage("give exactly one of --picture, --flag, --none and --document");
  r.picture = opts.Get("--picture");
  r.flag = opts.Get("--flag");
  r.none = opts.Has("--none");
  r.document = opts.Get("--document");
  r.library = opts.Get("--library");
  if (opts.Has("--index") && !opts.Has("--document")) return Usage("--index chooses a flag of a --document");
  // The N-th flag object of the document, counted from 1 as doc show counts.
  if (auto n = opts.Get("--index")) {
    auto v = ParseInt(*n, 1);
    if (!v) return Usage("--index needs a number from 1");
    r.documentIndex = *v;
  }

  if (auto f = opts.Get("--frame")) {
    auto v = ParseList(*f, 'x', 2);
    if (!v || (*v)[0] <= 0 || (*v)[1] <= 0 || (*v)[0] > kMaxFrameSide || (*v)[1] > kMaxFrameSide)
      return Usage("--frame needs WxH, each from 1 to " + std::to_string(kMaxFrameSide));
    if ((*v)[0] * (*v)[1] > kMaxFramePixels)
      return Usage("--frame " + *f + " is too large: a frame has at most " + std::to_string(kMaxFramePixels) +
                   " pixels");
    r.frame = CSize(LONG((*v)[0]), LONG((*v)[1]));
  }
  if (auto b = opts.Get("--background")) {
    auto v = ParseColor(*b);
    if (!v) return Usage("--background needs eight hexadecimal digits AARRGGBB");
    r.background = *v;
  }
  r.box = vokhostkit::PixelBox{0, 0, r.frame.cx, r.frame.cy};
  if (auto rect = opts.Get("--rect")) {
    auto v = ParseList(*rect, ',', 4);
    if (!v || !FitsBlockRows(*v, r.frame.cy)) return Usage("--rect needs L,T,R,B as 32-bit integers");
    r.box = BoxOf(*v);
  }
  if (auto t = opts.Get("--time")) {
    auto v = VokParseNumber(*t);
    if (!v) return Usage("--time needs a number of seconds");
    r.seconds = *v;
  }
  if (auto f = opts.Get("--speed")) {
    auto v = VokParseNumber(*f);
    if (!v) return Usage("--speed needs a number of wave cycles per second");
    r.speed = *v;
  }
  if (auto f = opts.Get("--fit")) {
    auto v = PictureFitFromName(f->c_str());
    if (!v) return Usage("--fit needs stretch or contain");
    r.fit = *v;
  }
  if (auto p = opts.Get("--par")) {
    auto v = ParsePixelAspect(*p);
    if (!v) return Usage("--par needs N:D, a pixel's width over its height as two positive numbers (16:15)");
    r.pixelAspect = *v;
  }
  if (auto c = opts.Get("--clip")) {
    auto v = ParseList(*c, ',', 4);
    if (!v || !FitsBlockRows(*v, r.frame.cy)) return Usage("--clip needs L,T,R,B as 32-bit integers");
    r.clip = BoxOf(*v);
  }
  if (auto m = opts.Get("--mix")) {
    auto v = ParseInt(*m);
    if (!v) return Usage("--mix needs an integer");
    r.mix = int(*v);
  }
  if (auto m = opts.Get("--map")) {
    auto v = ParseMap(*m);
    if (!v) return Usage("--map needs plane, wave, ball, flare1, flare2 or a number");
    r.map = *v;
  }
  if (auto s = opts.Get("--source-mode")) {
    auto v = ParseInt(*s);
    if (!v) return Usage("--source-mode needs an integer");
    r.sourceMode = int(*v);
  }
  return -1;
}

namespace {
int RunDraw(const std::vector<std::string>& args) {
  DrawRequest request;
  const int status = ReadDrawOptions(args, request, nullptr, nullptr);
  return status >= 0 ? status : DrawAndWrite(request);
}

VokCommandRegistration registration({"draw", kUsage, &RunDraw});
}  // namespace
