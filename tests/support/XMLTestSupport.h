// What the XML tests share: a fixture that fails a test which leaves a node
// handle unreleased, and storing or loading one object under a root element.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hostapi/VokXMLDOMDocObj.h"

class XMLNodeCountingTest : public ::testing::Test {
protected:
  void SetUp() override { m_liveNodes = afxtest::LiveXMLNodes(); }
  void TearDown() override {
    vokhosttest::ResetXMLFaults();
    EXPECT_EQ(afxtest::LiveXMLNodes(), m_liveNodes) << "a node handle was not released";
  }

private:
  int64_t m_liveNodes = 0;
};

// The object written under a root element <doc>, as text.
template <typename T>
std::string StoreXML(T& object) {
  CVokXMLDOMDocObj doc;
  IXMLDOMNodePtr root = doc.CreateDOMNode(doc.GetDocumentNode(), u"doc", 1);
  object.SerializeXML(&doc, root);
  root.Release();
  return doc.GetXML();
}

// Reads the object from under the root element <doc> of the text; fails the
// test when the text is not XML.
template <typename T>
void LoadXMLInto(T& object, const std::string& xml) {
  CVokXMLDOMDocObj doc;
  CString error;
  ASSERT_TRUE(doc.LoadXML(xml, error)) << error.ToUtf8();
  IXMLDOMNodePtr root = doc.GetFirstNameMatchChildNode(doc.GetDocumentNode(), u"doc");
  object.SerializeXML(&doc, root);
}
