#include "tests/obs/CanvasBlend.h"

#include <obs.h>

#include "tests/obs/ObsHarness.h"

namespace obstest {

namespace {

// 256 x 256: column = the colour value of all three channels, row = alpha.
struct Strip {
  gs_texture_t* texture = nullptr;
};

void* StripCreate(obs_data_t*, obs_source_t*) { return new Strip; }
void StripDestroy(void* data) {
  Strip* strip = static_cast<Strip*>(data);
  obs_enter_graphics();
  gs_texture_destroy(strip->texture);
  obs_leave_graphics();
  delete strip;
}
const char* StripName(void*) { return "blend strip"; }
uint32_t StripSide(void*) { return 256; }
void StripRender(void* data, gs_effect_t*) {
  Strip* strip = static_cast<Strip*>(data);
  if (!strip->texture) {
    std::vector<uint8_t> pixels(256 * 256 * 4);
    for (int a = 0; a < 256; ++a)
      for (int v = 0; v < 256; ++v) {
        uint8_t* p = &pixels[size_t(a * 256 + v) * 4];
        p[0] = p[1] = p[2] = uint8_t(v);
        p[3] = uint8_t(a);
      }
    const uint8_t* planes[] = {pixels.data()};
    strip->texture = gs_texture_create(256, 256, GS_BGRA, 1, planes, 0);
  }
  // As the flag source draws its texture.
  obs_source_draw(strip->texture, 0, 0, 0, 0, false);
}

void RegisterStrip() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  obs_source_info info = {};
  info.id = "vokflag_test_blend_strip";
  info.type = OBS_SOURCE_TYPE_INPUT;
  info.output_flags = OBS_SOURCE_VIDEO;
  info.get_name = StripName;
  info.create = StripCreate;
  info.destroy = StripDestroy;
  info.get_width = StripSide;
  info.get_height = StripSide;
  info.video_render = StripRender;
  obs_register_source(&info);
}

}  // namespace

CanvasBlend::CanvasBlend() : m_table(256 * 256) {
  RegisterStrip();
  FrameTap tap;
  OnAir air("vokflag_test_blend_strip", nullptr);
  if (!air.Source()) {
    m_why = "the blend strip source was not made";
    return;
  }
  // The strip reaches the output a few frames after it goes on air, more on
  // a loaded machine: its frame is the first whose alpha runs down the rows.
  auto stripShown = [](const BgraImage& image) {
    for (int a : {1, 64, 128, 255})
      if ((image.At(255, a) >> 24) != uint32_t(a)) return false;
    return true;
  };
  Frame frame;
  bool shown = false;
  for (int i = 0; i < 120 && !shown; ++i) {
    if (!tap.WaitMore(1)) break;
    shown = tap.Last(frame) && stripShown(frame.image);
  }
  if (!shown) {
    m_why = "the blend strip never reached OBS's output";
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
