// Not built yet: says so and stops.
#include "hostlibs/VokPicture/PictureImage.h"
#include "platform/Exceptions.h"

namespace vokpic {
bool DecodeGif(const uint8_t*, size_t, Picture&, bool) { AfxNotBuiltYet("vokpic::DecodeGif"); }
}  // namespace vokpic
