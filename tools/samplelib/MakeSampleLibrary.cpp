// Builds the sample flag library that ships with vokflag: draws a few
// well-known geometric flags, writes each as a PNG into its category
// folder, makes its icon and writes INDEX.FLG through the library's own
// save, so the shipped index is exactly what the module writes.
//
//   make-sample-library OUTPUT_FOLDER
//
// The folder is emptied first, so a rebuild never keeps stale pictures.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagIndexObj.h"
#include "library/VokFlagLibrary.h"
#include "hostapi/VokPublicApi.h"

namespace {

struct Rgb {
  unsigned char r, g, b;
};

// A flag as a colour at each point of its cloth, in pixels from the top
// left corner; drawing samples it 4 x 4 times per pixel for smooth edges.
using Paint = std::function<Rgb(double x, double y)>;

struct SampleFlag {
  const char16_t* id;
  int category;
  int width, height;
  const char16_t* engName;
  const char16_t* engAbbr;
  const char16_t* chnName;
  const char16_t* chnAbbr;
  Paint paint;
};

constexpr double kPi = 3.14159265358979323846;

// A five-pointed star of outer radius r centred on (cx, cy), one point
// aimed at angle `toward` (radians, 0 = right, y grows downwards).
bool InStar(double x, double y, double cx, double cy, double r, double toward) {
  double px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    double a = toward + i * kPi / 5;
    double rr = (i % 2 == 0) ? r : r * 0.381966;
    px[i] = cx + rr * std::cos(a);
    py[i] = cy + rr * std::sin(a);
  }
  bool in = false;
  for (int i = 0, j = 9; i < 10; j = i++)
    if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
  return in;
}

bool InDisc(double x, double y, double cx, double cy, double r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

bool InRing(double x, double y, double cx, double cy, double r, double thickness) {
  double d = std::hypot(x - cx, y - cy);
  return d <= r && d >= r - thickness;
}

Paint VerticalBands(std::vector<Rgb> bands, double width) {
  return [bands, width](double x, double) { return bands[std::min(bands.size() - 1, size_t(x / width * double(bands.size())))]; };
}

Paint HorizontalBands(std::vector<Rgb> bands, double height) {
  return [bands, height](double, double y) { return bands[std::min(bands.size() - 1, size_t(y / height * double(bands.size())))]; };
}

// A Nordic cross: bars of the given thickness whose centres cross at
// (cx, cy), in units of the flag's own grid scaled by `unit` pixels.
Paint NordicCross(Rgb field, Rgb cross, double unit, double cx, double cy, double half) {
  return [=](double x, double y) {
    bool bar = std::fabs(x / unit - cx) < half || std::fabs(y / unit - cy) < half;
    return bar ? cross : field;
  };
}

std::vector<SampleFlag> SampleFlags() {
  const Rgb white{255, 255, 255}, black{0, 0, 0};
  std::vector<SampleFlag> flags;

  // China, 3:2 on a 30 x 20 grid: the large star at (5, 5), radius 3; the
  // four small ones, radius 1, each with a point towards the large star.
  flags.push_back({u"CHN", 0, 300, 200, u"China", u"CN", u"\u4E2D\u56FD", u"\u4E2D", [](double x, double y) {
                     const Rgb red{238, 28, 37}, yellow{255, 222, 0};
                     double gx = x / 10, gy = y / 10;
                     if (InStar(gx, gy, 5, 5, 3, -kPi / 2)) return yellow;
                     const double small[4][2] = {{10, 2}, {12, 4}, {12, 7}, {10, 9}};
                     for (auto& s : small)
                       if (InStar(gx, gy, s[0], s[1], 1, std::atan2(5 - s[1], 5 - s[0]))) return yellow;
                     return red;
                   }});
  flags.push_back({u"JPN", 0, 300, 200, u"Japan", u"JP", u"\u65E5\u672C", u"\u65E5", [=](double x, double y) {
                     return InDisc(x, y, 150, 100, 60) ? Rgb{188, 0, 45} : white;
                   }});
  flags.push_back({u"FRA", 0, 300, 200, u"France", u"FR", u"\u6CD5\u56FD", u"\u6CD5",
                   VerticalBands({{0, 35, 149}, white, {237, 41, 57}}, 300)});
  flags.push_back({u"DEU", 0, 300, 180, u"Germany", u"DE", u"\u5FB7\u56FD", u"\u5FB7",
                   HorizontalBands({black, {221, 0, 0}, {255, 206, 0}}, 180)});
  flags.push_back({u"ITA", 0, 300, 200, u"Italy", u"IT", u"\u610F\u5927\u5229", u"\u610F",
                   VerticalBands({{0, 146, 70}, white, {206, 43, 55}}, 300)});
  flags.push_back({u"RUS", 0, 300, 200, u"Russia", u"RU", u"\u4FC4\u7F57\u65AF", u"\u4FC4",
                   HorizontalBands({white, {0, 57, 166}, {213, 43, 30}}, 200)});
  flags.push_back({u"NLD", 0, 300, 200, u"Netherlands", u"NL", u"\u8377\u5170", u"\u8377",
                   HorizontalBands({{174, 28, 40}, white, {33, 70, 139}}, 200)});
  // Sweden 16:10, Denmark 37:28, Finland 18:11, on their own grids.
  flags.push_back({u"SWE", 0, 320, 200, u"Sweden", u"SE", u"\u745E\u5178", u"\u745E\u5178",
                   NordicCross({0, 106, 167}, {254, 204, 0}, 20, 6, 5, 1)});
  flags.push_back({u"DNK", 0, 370, 280, u"Denmark", u"DK", u"\u4E39\u9EA6", u"\u4E39",
                   NordicCross({200, 16, 46}, white, 10, 14, 14, 2)});
  flags.push_back({u"FIN", 0, 360, 220, u"Finland", u"FI", u"\u82AC\u5170", u"\u82AC",
                   NordicCross(white, {0, 47, 108}, 20, 6.5, 5.5, 1.5)});
  // Switzerland: square, a white cross of arms 6 wide and 20 long on 32.
  flags.push_back({u"CHE", 0, 320, 320, u"Switzerland", u"CH", u"\u745E\u58EB", u"\u745E\u58EB",
                   [=](double x, double y) {
                     double gx = x / 10, gy = y / 10;
                     bool cross = (gx > 13 && gx < 19 && gy > 6 && gy < 26) || (gy > 13 && gy < 19 && gx > 6 && gx < 26);
                     return cross ? white : Rgb{218, 41, 28};
                   }});
  // Bangladesh 10:6: the disc's centre nine twentieths along.
  flags.push_back({u"BGD", 0, 300, 180, u"Bangladesh", u"BD", u"\u5B5F\u52A0\u62C9\u56FD", u"\u5B5F",
                   [](double x, double y) { return InDisc(x, y, 135, 90, 60) ? Rgb{244, 42, 65} : Rgb{0, 106, 78}; }});

  // The European Union: twelve stars on a circle of a third of the height.
  flags.push_back({u"EU", 1, 300, 200, u"European Union", u"EU", u"\u6B27\u6D32\u8054\u76DF", u"\u6B27\u76DF",
                   [](double x, double y) {
                     for (int i = 0; i < 12; ++i) {
                       double a = i * kPi / 6;
                       if (InStar(x, y, 150 + 200.0 / 3 * std::sin(a), 100 - 200.0 / 3 * std::cos(a), 200.0 / 18, -kPi / 2))
                         return Rgb{255, 204, 0};
                     }
                     return Rgb{0, 51, 153};
                   }});
  // The Olympic rings: three above, two below, on white.
  flags.push_back({u"OLY", 1, 300, 200, u"Olympic Movement", u"IOC", u"\u5965\u6797\u5339\u514B\u8FD0\u52A8",
                   u"\u5965\u59D4\u4F1A", [=](double x, double y) {
                     struct Ring {
                       double cx, cy;
                       Rgb c;
                     };
                     const Ring rings[] = {{84, 88, {0, 129, 200}}, {150, 88, black}, {216, 88, {238, 51, 78}},
                                           {117, 118, {252, 177, 49}}, {183, 118, {0, 166, 81}}};
                     for (const Ring& r : rings)
                       if (InRing(x, y, r.cx, r.cy, 31, 6)) return r.c;
                     return white;
                   }});
  flags.push_back({u"ICRC", 1, 300, 200, u"International Committee of the Red Cross", u"ICRC",
                   u"\u7EA2\u5341\u5B57\u56FD\u9645\u59D4\u5458\u4F1A", u"\u7EA2\u5341\u5B57\u4F1A",
                   [=](double x, double y) {
                     bool cross = (std::fabs(x - 150) < 20 && std::fabs(y - 100) < 60) ||
                                  (std::fabs(y - 100) < 20 && std::fabs(x - 150) < 60);
                     return cross ? Rgb{237, 28, 36} : white;
                   }});
  return flags;
}

// The flag as top-down RGB rows.
std::vector<unsigned char> Draw(const SampleFlag& f) {
  std::vector<unsigned char> rgb(size_t(f.width) * f.height * 3);
  const int n = 4;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      int sum[3] = {0, 0, 0};
      for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
          Rgb c = f.paint(x + (sx + 0.5) / n, y + (sy + 0.5) / n);
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
      for (int c = 0; c < 3; ++c) rgb[(size_t(y) * f.width + x) * 3 + c] = static_cast<unsigned char>((sum[c] + n * n / 2) / (n * n));
    }
  return rgb;
}

bool WritePng(const std::string& path, const SampleFlag& f, const std::vector<unsigned char>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(f.width);
  image.height = static_cast<png_uint_32>(f.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "make-sample-library: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

// The icon from the flag's pixels, as a picture buffer holds them: 32-bit
// BGRA, bottom row first.
BYTE* MakeIcon(const SampleFlag& f, const std::vector<unsigned char>& rgb) {
  std::vector<DWORD> px(size_t(f.width) * f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const unsigned char* p = &rgb[(size_t(y) * f.width + x) * 3];
      px[size_t(f.height - 1 - y) * f.width + x] = 0xFF000000u | (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2];
    }
  return VokPublicMakeIcon(px.data(), CSize(f.width, f.height), CRect(0, 0, f.width, f.height), CSize(48, 36), 24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-library OUTPUT_FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  std::error_code ec;
  fs::remove_all(out, ec);
  for (int c = 1; c <= 6; ++c) fs::create_directories(out / ("Sub" + std::to_string(c)), ec);
  if (ec) {
    std::fprintf(stderr, "make-sample-library: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  CVokFlagLibrary& library = GetFlagLibrary();
  if (!library.Open(CString::FromUtf8(out.string()))) {
    std::fprintf(stderr, "make-sample-library: cannot open %s as a library\n", out.c_str());
    return 1;
  }
  for (const SampleFlag& f : SampleFlags()) {
    std::vector<unsigned char> rgb = Draw(f);
    CString pic = CString(f.id) + u".png";
    if (!WritePng((out / ("Sub" + std::to_string(f.category + 1)) / pic.ToUtf8()).string(), f, rgb)) return 1;
    auto* entry = new CVokFlagIndexObj;
    entry->FlagID = f.id;
    entry->PicFile = pic;
    entry->ChnName = f.chnName;
    entry->ChnAbbr = f.chnAbbr;
    entry->EngName = f.engName;
    entry->EngAbbr = f.engAbbr;
    entry->Category = f.category;
    BYTE* icon = MakeIcon(f, rgb);
    if (!icon) {
      std::fprintf(stderr, "make-sample-library: no icon for %s\n", pic.ToUtf8().c_str());
      delete entry;
      return 1;
    }
    entry->Icon.SetIcon(icon, CSize(48, 36));
    library.GetFlagList(f.category)->AddTail(entry);
  }
  library.SetModified();
  if (!library.Close()) {
    std::fprintf(stderr, "make-sample-library: cannot write %s\n", (out / "INDEX.FLG").c_str());
    return 1;
  }
  // The lock file that the save took is a trace of this run only; the
  // sample library ships without one.
  std::filesystem::remove(out / "INDEX.LCK", ec);
  return 0;
}
