// What a host instance keeps for YUV frames (YuvPaint.cpp): the block the
// module paints into and the converted layer of the last still flag with
// what made it. Opaque here, so that the painter's header shows no more
// than the kit's public types.
#pragma once

#include <memory>

namespace vokhostkit {

struct YuvScratch;
struct YuvScratchDeleter {
  void operator()(YuvScratch* s) const;
};
using YuvScratchPtr = std::unique_ptr<YuvScratch, YuvScratchDeleter>;

}  // namespace vokhostkit
