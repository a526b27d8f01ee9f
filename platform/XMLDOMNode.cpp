/*
 * The constructor and destructor keep the process-wide tally; the Release that reaches zero is
 * what runs the destructor.
 */
#include "platform/XMLDOMNode.h"

#include <atomic>

namespace {
std::atomic<int64_t> g_liveNodes{0};
}

IXMLDOMNode::IXMLDOMNode() : m_nRefs(1) { ++g_liveNodes; }
IXMLDOMNode::~IXMLDOMNode() { --g_liveNodes; }

ULONG_PTR IXMLDOMNode::AddRef() { return ++m_nRefs; }

ULONG_PTR IXMLDOMNode::Release() {
  // Kept in a local because m_nRefs is gone once the node deletes itself.
  ULONG_PTR left = --m_nRefs;
  if (left == 0) delete this;
  return left;
}

int64_t afxtest::LiveXMLNodes() { return g_liveNodes.load(); }
