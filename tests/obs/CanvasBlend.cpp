#include "tests/obs/CanvasBlend.h"

#include <obs.h>

#include "tests/obs/ObsHarness.h"

namespace obstest {

namespace {

// 256 x 256: column = the colour value of all three channels, row = alpha,
// drawn as the flag source draws its canvas. One source type per form.
struct Strip {
  vokobs::TextureAlpha alpha;
  vokobs::FlagTexture texture;
};

template <vokobs::TextureAlpha kAlpha>
void* StripCreate(obs_data_t*, obs_source_t*) {
  return new Strip{kAlpha, {}};
}
void StripDestroy(void* data) {
  Strip* strip = static_cast<Strip*>(data);
  obs_enter_graphics();
  strip->texture.Release();
  obs_leave_graphics();
  delete strip;
}
const char* StripName(void*) { return "blend strip"; }
uint32_t StripSide(void*) { return 256; }
void StripRender(void* data, gs_effect_t* effect) {
  Strip* strip = static_cast<Strip*>(data);
  if (!strip->texture.Ready()) {
    std::vector<uint8_t> pixels(256 * 256 * 4);
    for (int a = 0; a < 256; ++a)
      for (int v = 0; v < 256; ++v) {
        uint8_t* p = &pixels[size_t(a * 256 + v) * 4];
        p[0] = p[1] = p[2] = uint8_t(v);
        p[3] = uint8_t(a);
      }
    strip->texture.Upload(pixels.data(), 256, 256, 256 * 4, strip->alpha);
  }
  strip->texture.Draw(effect);
}

struct StripKind {
  vokobs::TextureAlpha alpha;
  const char* id;
  void* (*create)(obs_data_t*, obs_source_t*);
};

const StripKind kStrips[] = {
    {vokobs::TextureAlpha::Straight, "vokflag_test_strip_straight", StripCreate<vokobs::TextureAlpha::Straight>},
    {vokobs::TextureAlpha::Premultiplied, "vokflag_test_strip_premultiplied",
     StripCreate<vokobs::TextureAlpha::Premultiplied>},
    {vokobs::TextureAlpha::PremultipliedLinear, "vokflag_test_strip_linear",
     StripCreate<vokobs::TextureAlpha::PremultipliedLinear>},
};

// Registers the strips once; the id of the one for `alpha`.
const char* StripFor(vokobs::TextureAlpha alpha) {
  static const bool registered = [] {
    for (const StripKind& kind : kStrips) {
      obs_source_info info = {};
      info.id = kind.id;
      info.type = OBS_SOURCE_TYPE_INPUT;
      // As the flag source's versions declare themselves.
      info.output_flags = OBS_SOURCE_VIDEO | (kind.alpha == vokobs::TextureAlpha::Straight ? 0 : OBS_SOURCE_SRGB);
      info.get_name = StripName;
      info.create = kind.create;
      info.destroy = StripDestroy;
      info.get_width = StripSide;
      info.get_height = StripSide;
      info.video_render = StripRender;
      obs_register_source(&info);
    }
    return true;
  }();
  (void)registered;
  for (const StripKind& kind : kStrips)
    if (kind.alpha == alpha) return kind.id;
  return nullptr;
}

}  // namespace

CanvasBlend::CanvasBlend(vokobs::TextureAlpha alpha) : m_table(256 * 256) {
  const char* strip = StripFor(alpha);
  // The first frame OBS hands a raw video output it has just started is
  // not composed as the rest: its half-transparent colours come out divided
  // by their alpha (a value of 255 at alpha 1 gives 255, where every later
  // frame gives 80). The strip goes on air only once frames flow, so that
  // it is never in that frame, however late the tap's first frame comes on
  // a loaded machine.
  FrameTap tap;
  if (!tap.WaitMore(3)) {
    m_why = "OBS produced no frames";
    return;
  }
  OnAir air(strip, nullptr);
  if (!air.Source()) {
    m_why = "the blend strip source was not made";
    return;
  }
  // The strip reaches the output a few frames after it goes on air, more on
  // a loaded machine: its frames are those whose alpha runs down the rows.
  // The table is read from one that the strip's frame before it confirms
  // pixel for pixel: a frame composed in any other way stands alone.
  auto stripShown = [](const BgraImage& image) {
    for (int a : {1, 64, 128, 255})
      if ((image.At(255, a) >> 24) != uint32_t(a)) return false;
    return true;
  };
  Frame frame, previous;
  bool shown = false, confirmed = false;
  for (int i = 0; i < 120 && !confirmed; ++i) {
    if (!tap.WaitMore(1)) break;
    if (!tap.Last(frame) || frame.timestamp == previous.timestamp) continue;
    const bool strip = stripShown(frame.image);
    confirmed = strip && shown && frame.image.pixels == previous.image.pixels;
    shown = strip;
    previous = frame;
  }
  if (!confirmed) {
    m_why = shown ? "the blend strip never came twice alike" : "the blend strip never reached OBS's output";
    return;
  }
  for (int a = 0; a < 256; ++a)
    for (int v = 0; v < 256; ++v) {
      const uint32_t p = frame.image.At(v, a);
      if ((p >> 24) != uint32_t(a)) {
        m_why = "the strip's alpha did not come through";
        return;
      }
      m_table[size_t(a * 256 + v)] = uint8_t(p & 0xFF);
    }
}

}  // namespace obstest
