// How OBS's canvas turns a straight-alpha pixel drawn over nothing into the
// pixel it outputs. OBS blends in its own way (the colour of a
// half-transparent pixel comes out darker, by more the more transparent it
// is, and differently for each way a texture is drawn), so the tests
// measure it once: a source of the test's own draws every colour value at
// every alpha through the flag source's own texture code, in the form the
// flag source is asked to use, and the frame read back is the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adapters/obs/FlagTexture.h"

namespace obstest {

class CanvasBlend {
public:
  // Measures the table on the running OBS (canvas at least 256 x 256) for
  // a texture in the form `alpha` (the current source's default when not
  // given); Ok() says whether it worked, Why() why not.
  explicit CanvasBlend(vokobs::TextureAlpha alpha = vokobs::TextureAlpha::Premultiplied);

  bool Ok() const { return m_why.empty(); }
  const std::string& Why() const { return m_why; }
  // The channel value OBS outputs for `value` drawn at `alpha`.
  uint8_t Out(unsigned value, unsigned alpha) const { return m_table[alpha * 256 + value]; }

private:
  std::vector<uint8_t> m_table;
  std::string m_why;
};

}  // namespace obstest
