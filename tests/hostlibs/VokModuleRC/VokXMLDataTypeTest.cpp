// The attribute record of the XML document wrapper.
#include "hostapi/VokXMLDataType.h"

#include <gtest/gtest.h>

TEST(VokXMLDataType, ClearReleasesAndEmpties) {
  SVokXMLDataType text(VOKXML_TYPE_TEXT);
  text.value.pszText = new WCHAR[4]{u'a', u'b', u'c', 0};
  text.Clear();  // the sanitizer run reports a leak if the text was kept
  EXPECT_EQ(text.nDataType, VOKXML_TYPE_EMPTY);
  EXPECT_EQ(text.value.pszText, nullptr);
  SVokXMLDataType number(VOKXML_TYPE_SHORT);
  number.value.nShort = -5;
  number.Clear();
  EXPECT_EQ(number.value.nShort, 0);
  SVokXMLDataType fresh;
  EXPECT_EQ(fresh.nDataType, -1);
}
