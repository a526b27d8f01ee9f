/*
 * Turns an XML file into a tree of elements through expat callbacks, then uses such trees to
 * compare an effect file with the effects installed with Kdenlive. The comparison first matches
 * the root and its leading children against one reference effect, then gathers from the whole
 * effects folder which attributes and children parameters use, and holds each parameter of the
 * tested file to that. Results are reported as gtest failures, not returned.
 */
#include "tests/editors/KdenliveXml.h"

#include <gtest/gtest.h>

#include <expat.h>

#include <filesystem>

#include "tests/support/TempDir.h"

// The root element of an XML file; null when it cannot be read.
std::unique_ptr<Element> LoadXml(const std::string& path) {
  std::vector<unsigned char> bytes = ReadFileBytes(path);
  if (bytes.empty()) return nullptr;
  // The tree owns its elements; `open` only points at those not yet closed, root first, so its
  // last entry is where new children and text belong.
  struct Reader {
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
  } reader;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* r = static_cast<Reader*>(data);
        auto element = std::make_unique<Element>();
        element->name = name;
        // expat passes names and values alternately in one array that ends with a null.
        for (int i = 0; attrs[i]; i += 2) element->attributes[attrs[i]] = attrs[i + 1];
        // The pointer is taken before ownership moves into the tree. It stays valid when a
        // children vector grows, since only the unique_ptrs move. For
        // <effect><name>Flag</name></effect>, `open` grows to effect, name, and "Flag" goes to
        // name.
        Element* raw = element.get();
        if (r->open.empty()) {
          r->root = std::move(element);
        } else {
          r->open.back()->children.push_back(std::move(element));
        }
        r->open.push_back(raw);
      },
      [](void* data, const XML_Char*) { static_cast<Reader*>(data)->open.pop_back(); });
  // expat may deliver one run of text in several pieces, so each is appended.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto* r = static_cast<Reader*>(data);
    if (!r->open.empty()) r->open.back()->text.append(text, size_t(length));
  });
  // The final 1 marks the end of the input, which makes an element left open a parse error.
  const bool ok = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 1) != XML_STATUS_ERROR;
  XML_ParserFree(parser);
  // After an error the part of the tree already built is dropped with `reader`.
  return ok ? std::move(reader.root) : nullptr;
}

std::vector<std::string> ChildNames(const Element& node) {
  std::vector<std::string> names;
  for (const auto& child : node.children) names.push_back(child->name);
  return names;
}

std::set<std::string> AttributeNames(const Element& node) {
  std::set<std::string> names;
  for (const auto& [key, value] : node.attributes) names.insert(key);
  return names;
}

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for
// the failure.
void ExpectShapedLikeKdenlivesEffects(const std::string& path, const std::string& libraryKind) {
  std::unique_ptr<Element> ours = LoadXml(path);
  ASSERT_TRUE(ours);
  const std::string reference = std::string(VOK_KDENLIVE_EFFECTS_DIR) + "/frei0r_alphaspot.xml";
  std::unique_ptr<Element> theirs = LoadXml(reference);
  ASSERT_TRUE(theirs) << reference << " (package kdenlive-data)";
  const Element& effect = *ours;
  const Element& their = *theirs;
  ASSERT_EQ(effect.name, "effect");
  ASSERT_EQ(their.name, "effect");
  EXPECT_EQ(AttributeNames(effect), AttributeNames(their));
  EXPECT_EQ(effect.Attribute("tag"), "frei0r.vokflag");
  EXPECT_EQ(effect.Attribute("id"), "frei0r.vokflag");
  std::vector<std::string> head = ChildNames(effect), theirHead = ChildNames(their);
  // Only the first three children are compared, as parameters differ between effects. A shorter
  // list is padded with empty names.
  head.resize(3);
  theirHead.resize(3);
  EXPECT_EQ(head, theirHead) << "name, description, author";

  // What Kdenlive's shipped effects use, kind by kind.
  std::map<std::string, std::set<std::string>> shippedAttributes;
  // Attributes are kept per parameter type, but child names are pooled over all types.
  std::set<std::string> shippedChildren;
  for (const auto& entry : std::filesystem::directory_iterator(VOK_KDENLIVE_EFFECTS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    std::unique_ptr<Element> doc = LoadXml(entry.path().string());
    if (!doc || doc->name != "effect") continue;
    for (const Element* p : doc->All("parameter")) {
      std::string type = p->Attribute("type");
      for (const std::string& a : AttributeNames(*p)) shippedAttributes[type].insert(a);
      for (const std::string& c : ChildNames(*p)) shippedChildren.insert(c);
    }
  }
  const std::vector<std::string> frei0rOrder = {"flag", "wave", "left", "top", "box_width", "box_height",
                                                "mix", "picture", "library", "speed", "fit"};
  std::vector<std::string> names;
  std::map<std::string, std::string> typeOf;
  for (const Element* p : effect.All("parameter")) {
    std::string name = p->Attribute("name"), type = p->Attribute("type");
    names.push_back(name);
    typeOf[name] = type;
    SCOPED_TRACE(name);
    // Checked before the lookup below, because operator[] would add an empty set for an unknown
    // type.
    ASSERT_TRUE(shippedAttributes.count(type)) << "a kind Kdenlive has: " << type;
    for (const std::string& a : AttributeNames(*p)) EXPECT_TRUE(shippedAttributes[type].count(a)) << a;
    for (const std::string& c : ChildNames(*p)) EXPECT_TRUE(shippedChildren.count(c)) << c;
    EXPECT_TRUE(p->Child("name")) << "a title";
    // A file field starts empty; everything else starts at the table's default.
    if (type != "url") {
      // A library of kind "fixed" needs a default too; one of kind "url" does not.
      EXPECT_TRUE(p->Has("default")) << "a default";
    }
    if (type == "list") {
      EXPECT_TRUE(p->Child("paramlistdisplay"));
      EXPECT_GT(p->Attribute("paramlist").size(), 0u);
    }
  }
  // Comparing vectors also catches a wrong order or a repeated name, which the map of types would
  // hide by overwriting.
  EXPECT_EQ(names, frei0rOrder);
  const std::map<std::string, std::string> kinds = {
      {"flag", "list"},       {"wave", "bool"},       {"left", "animated"}, {"top", "animated"},
      {"box_width", "animated"},  {"box_height", "animated"}, {"mix", "list"},      {"picture", "url"},
      {"library", libraryKind},     {"speed", "animated"},  {"fit", "list"}};
  EXPECT_EQ(typeOf, kinds);
}
