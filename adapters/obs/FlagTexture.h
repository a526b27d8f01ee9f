// The source's picture on the GPU: the canvas's straight-alpha BGRA pixels
// uploaded in the form its drawing needs, and drawn. OBS's image source is
// the model: its pictures are premultiplied on the CPU (in gamma space, or
// in linear light with "linear alpha"), sampled as sRGB and blended with
// (one, 1 - source alpha) into a framebuffer that encodes sRGB, so that a
// half-transparent edge is blended on linear light. The straight form is
// how the first version of the source drew, kept for the scenes made with
// it. Call everything in OBS's graphics context (video_render).
#pragma once

#include <graphics/graphics.h>

#include <cstdint>
#include <vector>

namespace vokobs {

enum class TextureAlpha {
  Straight,             // as painted, drawn with OBS's default blend in gamma space
  Premultiplied,        // colour times alpha on the sRGB values (the image source's default)
  PremultipliedLinear,  // colour times alpha on linear light (the image source's "linear alpha")
};

class FlagTexture {
public:
  FlagTexture() = default;
  // The texture must be gone by then (Release): destroying it needs the
  // graphics context.
  ~FlagTexture() = default;
  FlagTexture(const FlagTexture&) = delete;
  FlagTexture& operator=(const FlagTexture&) = delete;

  // Uploads `width` x `height` top-down BGRA pixels, rows `pitch` bytes
  // apart, in the form `alpha` says, making the texture anew when its size
  // changed. False, with no texture left, when OBS cannot make one or the
  // premultiplied copy cannot be allocated.
  bool Upload(const uint8_t* pixels, int width, int height, uint32_t pitch, TextureAlpha alpha);

  // Draws the texture at the source's top left with `effect` (the effect
  // OBS hands video_render; null, and the straight form, use the effect in
  // force, as obs_source_draw does). Nothing when there is no texture or no
  // effect.
  void Draw(gs_effect_t* effect) const;

  // Destroys the texture.
  void Release();

  bool Ready() const { return m_texture != nullptr; }
  TextureAlpha Alpha() const { return m_alpha; }

private:
  gs_texture_t* m_texture = nullptr;
  int m_width = 0, m_height = 0;
  TextureAlpha m_alpha = TextureAlpha::Straight;
  std::vector<uint8_t> m_premultiplied;
};

// The byte OBS's own premultiplication (graphics/srgb.h, which its image
// files go through) makes of colour byte `value` at alpha byte `alpha`:
// what Upload stores for each channel.
uint8_t PremultipliedChannel(TextureAlpha alpha, uint8_t value, uint8_t alphaByte);

}  // namespace vokobs
