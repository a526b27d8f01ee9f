// The flag over a background as OBS composes it, against OBS's own image
// source showing the same picture at the same size in the same place: a
// waving flag, whose soft edges and shading are half-transparent, drawn by
// the current source and by the image source of the PNG that vokflag draws
// of it, over a light and a dark background, with and without linear
// alpha, and with the scene item's sRGB blending on and off. Every channel
// of every pixel must be within one level. The first version of the source,
// kept for old scenes, is measured against the same picture too, to show
// what the comparison tells apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"

using namespace obstest;

namespace {

constexpr int kW = 640, kH = 400;

// A background colour source filling the canvas, and the picture's source
// above it at the top left, on the output.
class Composite {
public:
  explicit Composite(uint32_t background) {
    m_scene = obs_scene_create("composite under test");
    obs_data_t* colour = obs_data_create();
    obs_data_set_int(colour, "color", background);
    obs_data_set_int(colour, "width", kW);
    obs_data_set_int(colour, "height", kH);
    m_background = obs_source_create("color_source_v3", "background", colour, nullptr);
    obs_data_release(colour);
    if (m_background) obs_scene_add(m_scene, m_background);
    obs_set_output_source(0, obs_scene_get_source(m_scene));
  }
  ~Composite() {
    obs_set_output_source(0, nullptr);
    obs_scene_release(m_scene);
    obs_source_release(m_source);
    obs_source_release(m_background);
  }
  Composite(const Composite&) = delete;
  Composite& operator=(const Composite&) = delete;

  bool Ok() const { return m_scene && m_background; }
  obs_source_t* Source() const { return m_source; }

  // Puts the source of `id` on top; false when it cannot be made.
  bool Show(const char* id, obs_data_t* settings, obs_blending_method method) {
    m_source = obs_source_create(id, "picture under test", settings, nullptr);
    if (!m_source) return false;
    // Added and given its blending in one step of the scene: otherwise a
    // frame or two drawn in between show it with the default blending, and
    // a loaded machine may take them as the steady picture.
    struct Adding {
      obs_source_t* source;
      obs_blending_method method;
      obs_sceneitem_t* item = nullptr;
    } adding{m_source, method};
    obs_scene_atomic_update(
        m_scene,
        [](void* data, obs_scene_t* scene) {
          Adding& a = *static_cast<Adding*>(data);
          a.item = obs_scene_add(scene, a.source);
          if (a.item) obs_sceneitem_set_blending_method(a.item, a.method);
        },
        &adding);
    return adding.item != nullptr;
  }

private:
  obs_scene_t* m_scene = nullptr;
  obs_source_t* m_background = nullptr;
  obs_source_t* m_source = nullptr;
};

// The first frame that `shown` accepts and that the frame after it repeats
// pixel for pixel (a still picture, composed in the steady way), within
// `frames` frames; false when none came.
template <typename Shown>
bool SteadyFrame(FrameTap& tap, Shown shown, BgraImage& image, size_t frames = 150) {
  Frame frame, previous;
  bool had = false;
  for (size_t i = 0; i < frames; ++i) {
    if (!tap.WaitMore(1)) return false;
    const bool got = tap.Last(frame);
    // The tap keeps only its first frames: make room for the next.
    tap.Clear();
    if (!got || frame.timestamp == previous.timestamp) continue;
    const bool now = shown(frame.image);
    if (now && had && frame.image.pixels == previous.image.pixels) {
      image = frame.image;
      return true;
    }
    had = now;
    previous = frame;
  }
  return false;
}

// The frame of `id` over `background`; empty image with `why` set when it
// never came.
BgraImage Composed(uint32_t background, const char* id, obs_data_t* settings, obs_blending_method method,
                   std::string& why) {
  Composite composite(background);
  if (!composite.Ok()) {
    why = "no background colour source (OBS's image-source plug-in)";
    return BgraImage();
  }
  FrameTap tap(4);
  BgraImage bare, image;
  auto any = [](const BgraImage&) { return true; };
  if (!SteadyFrame(tap, any, bare)) {
    why = "the background never came steadily";
    return BgraImage();
  }
  if (!composite.Show(id, settings, method)) {
    why = std::string("the source ") + id + " was not made";
    return BgraImage();
  }
  tap.Clear();
  auto covered = [&](const BgraImage& frame) { return frame.pixels != bare.pixels; };
  // A sanitizer build on a loaded machine may take many frames to show it.
  if (!SteadyFrame(tap, covered, image, 600)) why = std::string("the picture of ") + id + " never came steadily";
  return image;
}

struct Difference {
  int max = 0;
  double mean = 0;  // over the channels of the pixels the picture covers in part
  size_t soft = 0;  // pixels of the picture neither opaque nor clear
};

Difference Compare(const BgraImage& a, const BgraImage& b, const BgraImage& picture) {
  Difference d;
  double sum = 0;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8)
      d.max = std::max(d.max, std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)));
    const uint32_t alpha = picture.pixels[i] >> 24;
    if (alpha == 0 || alpha == 255) continue;
    ++d.soft;
    for (int shift = 0; shift < 24; shift += 8)
      sum += std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
  }
  d.mean = d.soft ? sum / double(d.soft * 3) : 0;
  return d;
}

struct Case {
  const char* label;
  uint32_t background;  // OBS's colour: 0xAABBGGRR
  obs_blending_method method;
};

// Each with and without linear alpha.
const Case kCases[] = {
    {"light background", 0xFFE0E0E0, OBS_BLEND_METHOD_DEFAULT},
    {"dark blue background", 0xFF602010, OBS_BLEND_METHOD_DEFAULT},
    {"light background, the item's sRGB off", 0xFFE0E0E0, OBS_BLEND_METHOD_SRGB_OFF},
};

class ObsSrgbEdges : public testing::Test {
protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(ObsStarted(why)) << why;
    ASSERT_TRUE(LoadSystemPlugin("image-source")) << "OBS's image source (obs-studio)";
    std::string error;
    m_picture = DrawReference(kW, kH, {"--flag", "FRA", "--fit", "contain", "--map", "wave"}, error);
    ASSERT_TRUE(error.empty()) << error;
    m_file = m_dir.File("fra-wave.png");
    ASSERT_TRUE(WritePng(m_file, m_picture));
  }

  obs_data_t* FlagSource(bool linearAlpha) const {
    obs_data_t* settings = FlagSettings(kW, kH);
    obs_data_set_string(settings, "flag", "FRA");
    obs_data_set_bool(settings, "wave", true);
    obs_data_set_bool(settings, "linear_alpha", linearAlpha);
    return settings;
  }

  obs_data_t* ImageSource(bool linearAlpha) const {
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "file", m_file.c_str());
    obs_data_set_bool(settings, "linear_alpha", linearAlpha);
    return settings;
  }

  TempDir m_dir;
  std::string m_file;
  BgraImage m_picture;
};

TEST_F(ObsSrgbEdges, FlagMatchesOBSsImageSourceWithinOneLevel) {
  for (const Case& c : kCases) {
    BgraImage wants[2];
    for (const bool linear : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (linear ? ", linear alpha" : ""));
      std::string why;
      obs_data_t* image = ImageSource(linear);
      wants[linear] = Composed(c.background, "image_source", image, c.method, why);
      obs_data_release(image);
      ASSERT_TRUE(why.empty()) << why;
      obs_data_t* flag = FlagSource(linear);
      const BgraImage got = Composed(c.background, vokobs::kSourceVersionedId, flag, c.method, why);
      obs_data_release(flag);
      ASSERT_TRUE(why.empty()) << why;

      const Difference d = Compare(got, wants[linear], m_picture);
      ASSERT_GT(d.soft, 300u) << "the picture has too few soft pixels to tell anything";
      EXPECT_LE(d.max, 1) << "mean difference on the soft pixels " << d.mean;
      std::printf("%s%s: %zu soft pixels, flag against image source: mean %.3f, max %d\n", c.label,
                  linear ? ", linear alpha" : "", d.soft, d.mean, d.max);
    }
    // Otherwise the two rows would be one.
    EXPECT_GT(Compare(wants[0], wants[1], m_picture).max, 1) << c.label << ": linear alpha changes nothing here";
  }
}

// Linear alpha switched on while the flag is on air shows from the next
// frames on, as the image source shows it, without anything else changed.
TEST_F(ObsSrgbEdges, LinearAlphaSwitchedOnAirTakesEffect) {
  const Case& c = kCases[0];
  std::string why;
  obs_data_t* image = ImageSource(true);
  const BgraImage want = Composed(c.background, "image_source", image, c.method, why);
  obs_data_release(image);
  ASSERT_TRUE(why.empty()) << why;

  Composite composite(c.background);
  ASSERT_TRUE(composite.Ok());
  FrameTap tap(4);
  BgraImage bare, before, after;
  ASSERT_TRUE(SteadyFrame(tap, [](const BgraImage&) { return true; }, bare));
  obs_data_t* flag = FlagSource(false);
  ASSERT_TRUE(composite.Show(vokobs::kSourceVersionedId, flag, c.method));
  obs_data_release(flag);
  ASSERT_TRUE(SteadyFrame(tap, [&](const BgraImage& f) { return f.pixels != bare.pixels; }, before));
  obs_data_t* change = obs_data_create();
  obs_data_set_bool(change, "linear_alpha", true);
  obs_source_update(composite.Source(), change);
  obs_data_release(change);
  ASSERT_TRUE(SteadyFrame(tap, [&](const BgraImage& f) { return f.pixels != before.pixels; }, after))
      << "the switch never showed";
  EXPECT_LE(Compare(after, want, m_picture).max, 1);
}

// Blended in gamma space, the first version's soft edges are visibly off
// the image source's over a light background; the current one's are not.
TEST_F(ObsSrgbEdges, FirstVersionIsMeasuredApart) {
  const Case& c = kCases[0];
  std::string why;
  obs_data_t* image = ImageSource(false);
  const BgraImage want = Composed(c.background, "image_source", image, c.method, why);
  obs_data_release(image);
  ASSERT_TRUE(why.empty()) << why;
  obs_data_t* flag = FlagSource(false);
  const BgraImage first = Composed(c.background, vokobs::kSourceId, flag, c.method, why);
  obs_data_release(flag);
  ASSERT_TRUE(why.empty()) << why;
  const Difference d = Compare(first, want, m_picture);
  std::printf("%s: first version against image source: mean %.3f, max %d over %zu soft pixels\n", c.label, d.mean,
              d.max, d.soft);
  EXPECT_GT(d.max, 1) << "the comparison cannot tell gamma-space blending from OBS's";
  RecordProperty("first_version_mean", std::to_string(d.mean));
  RecordProperty("first_version_max", d.max);
}

}  // namespace
