#include "adapters/obs/FlagTexture.h"

#include <obs-module.h>
#include <graphics/srgb.h>

#include <array>
#include <cstring>
#include <new>

namespace vokobs {

namespace {

using Table = std::array<uint8_t, 256 * 256>;  // [alpha * 256 + value]

// Each channel of OBS's premultiplication depends only on its own byte and
// the alpha byte, so a table made with OBS's own functions, one pixel at a
// time, gives exactly its bytes, without a power function per pixel and
// frame for a moving flag.
Table MakeTable(bool linear) {
  Table table{};
  for (int a = 0; a < 256; ++a)
    for (int v = 0; v < 256; ++v) {
      uint8_t pixel[4] = {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(a)};
      if (linear) gs_premultiply_xyza_srgb(pixel);
      else gs_premultiply_xyza(pixel);
      table[size_t(a) * 256 + size_t(v)] = pixel[0];
    }
  return table;
}

const Table& TableFor(TextureAlpha alpha) {
  static const Table gamma = MakeTable(false);
  static const Table linear = MakeTable(true);
  return alpha == TextureAlpha::PremultipliedLinear ? linear : gamma;
}

// Whether the table gives an opaque pixel's bytes back unchanged (the
// rounding of OBS's conversions to linear light and back could differ).
// A clear pixel always becomes black: every product with alpha 0 is 0.
bool OpaqueKept(const Table& table) {
  for (size_t v = 0; v < 256; ++v)
    if (table[255 * 256 + v] != v) return false;
  return true;
}

}  // namespace

uint8_t PremultipliedChannel(TextureAlpha alpha, uint8_t value, uint8_t alphaByte) {
  if (alpha == TextureAlpha::Straight) return value;
  return TableFor(alpha)[size_t(alphaByte) * 256 + value];
}

bool FlagTexture::Upload(const uint8_t* pixels, int width, int height, uint32_t pitch, TextureAlpha alpha) {
  const uint8_t* data = pixels;
  uint32_t linesize = pitch;
  if (alpha != TextureAlpha::Straight) {
    const size_t row = size_t(width) * 4u;
    try {
      m_premultiplied.resize(row * size_t(height));
    } catch (const std::bad_alloc&) {
      Release();
      m_premultiplied = std::vector<uint8_t>();
      return false;
    }
    const Table& table = TableFor(alpha);
    // Most of a flag's pixels are opaque or clear, which the table keeps
    // as they are or makes black: those are copied, not looked up.
    const bool opaqueKept = OpaqueKept(table);
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = pixels + size_t(y) * pitch;
      uint8_t* dst = m_premultiplied.data() + size_t(y) * row;
      for (int x = 0; x < width; ++x, src += 4, dst += 4) {
        const uint8_t a = src[3];
        if (a == 255 && opaqueKept) {
          std::memcpy(dst, src, 4);
        } else if (a == 0) {
          std::memset(dst, 0, 4);
        } else {
          const size_t base = size_t(a) * 256;
          dst[0] = table[base + src[0]];
          dst[1] = table[base + src[1]];
          dst[2] = table[base + src[2]];
          dst[3] = a;
        }
      }
    }
    data = m_premultiplied.data();
    linesize = uint32_t(row);
  } else {
    m_premultiplied = std::vector<uint8_t>();
  }

  if (!m_texture || m_width != width || m_height != height) {
    Release();
    m_texture = gs_texture_create(uint32_t(width), uint32_t(height), GS_BGRA, 1, nullptr, GS_DYNAMIC);
    if (!m_texture) return false;
    m_width = width;
    m_height = height;
  }
  gs_texture_set_image(m_texture, data, linesize, false);
  m_alpha = alpha;
  return true;
}

void FlagTexture::Draw(gs_effect_t* effect) const {
  if (!m_texture) return;
  if (m_alpha == TextureAlpha::Straight) {
    // The first version's drawing: OBS's default blend on the sRGB values,
    // which darkens half-transparent edges over light backgrounds.
    obs_source_draw(m_texture, 0, 0, 0, 0, false);
    return;
  }
  // As OBS's image source draws its pictures, whatever the scene item's
  // blending method: the texture read as sRGB into linear light, blended
  // there, and written back as sRGB.
  if (!effect) effect = gs_get_effect();
  if (!effect) return;
  const bool previous = gs_framebuffer_srgb_enabled();
  gs_enable_framebuffer_srgb(true);
  gs_blend_state_push();
  gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
  gs_effect_set_texture_srgb(gs_effect_get_param_by_name(effect, "image"), m_texture);
  gs_draw_sprite(m_texture, 0, uint32_t(m_width), uint32_t(m_height));
  gs_blend_state_pop();
  gs_enable_framebuffer_srgb(previous);
}

void FlagTexture::Release() {
  gs_texture_destroy(m_texture);
  m_texture = nullptr;
  m_width = m_height = 0;
}

}  // namespace vokobs
