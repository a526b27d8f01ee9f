#include "hostapi/VokPublicApi.h"

// a over b with straight (not premultiplied) alpha, in integers so that every
// host and every build mixes to the same bytes. o is the mixed alpha scaled by
// 255; colours are the alpha-weighted mean of the two, rounded to nearest.
// No intermediate exceeds 255 * 65025 + 32512, well inside 32 bits. The mode
// argument is accepted for the callers' sake: every value mixes the same way.
tagCOLOR32 VokPublicMixColor(tagCOLOR32 a, tagCOLOR32 b, int /*mode*/) {
  const unsigned aa = a.a, ab = b.a;
  // The rule itself gives exactly a for an opaque a and exactly b for a
  // transparent a; most pixels of a flag are one or the other, so they skip
  // the four divisions.
  if (aa == 255) return a;
  if (aa == 0) return ab ? b : tagCOLOR32{0, 0, 0, 0};
  const unsigned wa = aa * 255u, wb = ab * (255u - aa);
  const unsigned o = wa + wb;
  if (o == 0) return tagCOLOR32{0, 0, 0, 0};
  auto channel = [&](unsigned ca, unsigned cb) { return BYTE((ca * wa + cb * wb + o / 2) / o); };
  return tagCOLOR32{channel(a.b, b.b), channel(a.g, b.g), channel(a.r, b.r), BYTE((o + 127u) / 255u)};
}
