// Kdenlive's effect files as the editors' tests read them: an XML element
// tree (expat), and the check that an effect file is shaped like the ones
// Kdenlive ships (package kdenlive-data), which both the build's effect and
// a user's installed one must pass.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// An XML element as the tests look at it, read with expat.
struct Element {
  std::string name, text;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<Element>> children;

  const Element* Child(const std::string& childName) const {
    for (const auto& c : children)
      if (c->name == childName) return c.get();
    return nullptr;
  }
  std::vector<const Element*> All(const std::string& childName) const {
    std::vector<const Element*> found;
    for (const auto& c : children)
      if (c->name == childName) found.push_back(c.get());
    return found;
  }
  std::string Attribute(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
  bool Has(const std::string& key) const { return attributes.count(key) != 0; }
};

// The root element of an XML file; null when it cannot be read.
std::unique_ptr<Element> LoadXml(const std::string& path);
std::vector<std::string> ChildNames(const Element& node);
std::set<std::string> AttributeNames(const Element& node);

// Against Kdenlive's own frei0r_alphaspot.xml: the same root and head, a
// parameter per frei0r parameter, each with a <name>; a list with its
// shown names. Every parameter kind and attribute is one that Kdenlive's
// shipped effects use for that kind, every child one they use in a
// parameter. The library folder is a parameter of `libraryKind`: a file
// field ("url") in the build's effect, "fixed" in one made for a library.
void ExpectShapedLikeKdenlivesEffects(const std::string& path, const std::string& libraryKind);
