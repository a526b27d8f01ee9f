// The table of formats that picks a decoder by the file's first bytes and
// names the formats wherever they are named.
#include "hostlibs/VokPicture/PictureFormats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vokpic::PictureFormat;

TEST(FormatTable, EverySignaturePicksItsRowAndEveryRowIsNamed) {
  const std::string names = vokpic::PictureFormatNames(", ", " or ");
  const std::string patterns = vokpic::PictureFilePatterns(";");
  for (const PictureFormat& f : vokpic::PictureFormats()) {
    ASSERT_NE(f.decode, nullptr) << f.name;
    EXPECT_NE(names.find(f.name), std::string::npos) << f.name << " in " << names;
    ASSERT_NE(f.extensions[0], nullptr) << f.name << " has an extension";
    for (const char* const* e = f.extensions; *e; ++e)
      EXPECT_NE(patterns.find(std::string("*.") + *e), std::string::npos) << *e << " in " << patterns;
    ASSERT_FALSE(f.signatures[0].empty()) << f.name << " has a signature";
    for (std::string_view magic : f.signatures) {
      if (magic.empty()) continue;
      std::string bytes(magic);
      bytes += "rest of the file";
      EXPECT_EQ(vokpic::FormatOfBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &f) << f.name;
      // A file that stops inside the signature is the start of one.
      EXPECT_EQ(vokpic::FormatOfBytes(reinterpret_cast<const uint8_t*>(bytes.data()), magic.size() - 1), nullptr)
          << f.name;
      EXPECT_TRUE(vokpic::StartsASignature(reinterpret_cast<const uint8_t*>(bytes.data()), magic.size() - 1))
          << f.name;
    }
  }
  const uint8_t text[] = "plain text";
  EXPECT_EQ(vokpic::FormatOfBytes(text, sizeof text - 1), nullptr);
  EXPECT_FALSE(vokpic::StartsASignature(text, sizeof text - 1));
  EXPECT_EQ(vokpic::FormatOfBytes(nullptr, 8), nullptr);
  EXPECT_EQ(names, "BMP, PNG, JPEG or GIF");
}

}  // namespace
