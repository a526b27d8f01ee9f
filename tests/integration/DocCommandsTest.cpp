// vokflag doc and vokflag library list, run as a user runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {
using Bytes = std::vector<unsigned char>;

// The tests below expect three exit values: 0 when the work is done, 1 when the command line is
// fine but the work fails (a damaged document, a missing picture), and 2 when the command line
// itself is refused.
struct Outcome {
  int exit;
  std::string out, err;
};

// Runs vokflag with the arguments in the folder, with no configured library.
Outcome Vokflag(const TempDir& dir, const std::vector<std::string>& args) {
  // The built program goes in as the first word, so callers pass just what a user would type after
  // vokflag.
  std::vector<std::string> cmd = {VOK_PROGRAM_FILE};
  cmd.insert(cmd.end(), args.begin(), args.end());
  ProgramOptions options;
  // Relative names in the arguments, such as a.vfd, are resolved in the temporary folder, which
  // lets the tests check for the same file through dir.File.
  options.folder = dir.Path();
  // No test creates nowin, so WINDIR names a folder that does not exist and the settings of the
  // machine running the tests stay out of the result.
  options.set = {{"WINDIR", dir.File("nowin")}};
  ProgramRun run = RunProgram(cmd, options);
  return {run.code, run.out, run.err};
}

// Builds the text of one flag as doc show --json prints it. The strings are pasted in as they are,
// so a caller must pass text already escaped for JSON, with a backslash doubled and a quote
// written as \". Key order and spacing matter too, since the tests compare the whole output.
std::string JsonFlag(int src, const std::string& lib, const std::string& pic, int map, const std::string& name,
                     const std::string& picFile) {
  return "{\"SrcMode\": " + std::to_string(src) + ", \"SrcLibID\": \"" + lib + "\", \"SrcPicFile\": \"" + pic +
         "\", \"MapMode\": " + std::to_string(map) + ", \"Name\": \"" + name + "\", \"PicFile\": \"" + picFile + "\"}";
}
// The expected output is an array with one element per line, indented by two spaces and ending in
// a newline. This helper fits documents that hold a single flag.
std::string OneFlagJson(const std::string& flag) { return "[\n  " + flag + "\n]\n"; }
}  // namespace

namespace {
// An index file put together by hand: CHN and FRA in category 0, UN in 1.
Bytes TwoCategoryIndex() {
  // The bytes are appended strictly in file order: a title, then for each category its number of
  // entries followed by the entries. The lambdas share b, so the order of the calls below is the
  // layout of the file.
  Bytes b;
  auto raw = [&](Bytes more) { b.insert(b.end(), more.begin(), more.end()); };
  // Words are 16 bits with the low byte first, whatever the machine: 16 is written as 10 00.
  auto word = [&](unsigned w) { raw({static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)}); };
  // A string is the mark FF FE FF, one byte with its length in UTF-16 units, then the units
  // themselves. "CHN" becomes FF FE FF 03 43 00 48 00 4E 00. The length has a single byte, so this
  // helper is for short strings.
  auto str = [&](const std::u16string& s) {
    raw({0xFF, 0xFE, 0xFF, static_cast<unsigned char>(s.size())});
    for (char16_t c : s) word(c);
  };
  // The picture's name is derived from the ID, as in CHN and CHN.png, which is what the list test
  // expects under PicFile. An empty string follows the Chinese name and another the English one;
  // both must be written, or the reader would take the next field in their place.
  auto entry = [&](const std::u16string& id, const std::u16string& chn, const std::u16string& eng) {
    word(0);
    str(id);
    str(id + u".png");
    str(chn);
    str(u"");
    str(eng);
    str(u"");
    word(0);
    raw({0, 0, 0, 0, 0, 0, 0, 0});  // an empty icon
  };
  str(u"TARVELO_FLAG_LIBRARY_INDEX_FILE");
  word(0);
  // Category 0 announces two entries, CHN and FRA. A further entry added here needs a higher
  // number, or what follows it would be read at the wrong place.
  word(2);
  // FF FF announces an object of a class not met before in the file. Its schema number, the length
  // of the class name and the name itself follow, as MFC archives store them.
  raw({0xFF, 0xFF});
  word(0);
  // The length must match the class name below, which has 16 letters.
  word(16);
  std::string cls = "CVokFlagIndexObj";
  // The class name is stored with one byte per letter and without the FF FE FF mark, so it cannot
  // go through str.
  raw(Bytes(cls.begin(), cls.end()));
  entry(u"CHN", u"\u4E2D\u56FD", u"China");
  // Read as a word this is 0x8001: the high bit says that a known class is meant, and 1 is its
  // number in the file, given to it when CHN's class was announced.
  raw({0x01, 0x80});  // the entry class again
  // The quotes in the name are there for the JSON output, which has to escape them.
  entry(u"FRA", u"\u6CD5\u56FD", u"France \"F\"");
  // Category 1 holds one entry.
  word(1);
  raw({0x01, 0x80});
  entry(u"UN", u"\u8054\u5408\u56FD", u"United Nations");
  // The four remaining categories, 2 to 5, are empty, but their counts still have to be in the
  // file.
  for (int i = 0; i < 4; ++i) word(0);
  return b;
}
}  // namespace

TEST(DocCommands, NewDocumentsInBothFormsShowTheirFlag) {
  TempDir dir;
  // One byte is enough for a picture here: making and showing a document works with its path and
  // is expected to succeed without a real image.
  WriteFileBytes(dir.File("pics/pic.png"), {1});
  const std::string pic = dir.File("pics/pic.png");
  // A library holding CHN, for the library flags' picture files.
  const std::string lib = dir.File("lib");
  WriteFileBytes(lib + "/INDEX.FLG", TwoCategoryIndex());
  // Category 0 keeps its pictures in Sub1 and category 1 in Sub2, so the folder's number is one
  // higher than the category's.
  for (const char* p : {"Sub1/CHN.png", "Sub1/FRA.png", "Sub2/UN.png"}) WriteFileBytes(lib + "/" + p, {1});
  const std::string chnPic = lib + "\\\\Sub1\\\\CHN.png";  // joined with '\', escaped for JSON
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string json;
  };
  // The expected numbers show how --map is stored: 0 when it is not given, 1 for wave, 3 for
  // flare1, and 4 when given as a number. Without a source option the document gets the library
  // flag CHN. USA is not in the library, so its name stays the ID and its PicFile is empty. The
  // relative picture comes back as its path in the temporary folder.
  const Case cases[] = {
      {"default flag, binary", {"-o", "a.vfd"}, JsonFlag(1, "CHN", "", 0, "CHN", chnPic)},
      {"flag not in the library, XML", {"-o", "b.XML", "--flag", "USA", "--map", "wave"}, JsonFlag(1, "USA", "", 1, "USA", "")},
      {"picture given relative", {"--picture", "pics/pic.png", "-o", "c.xml", "--map=4"}, JsonFlag(2, "", pic, 4, pic, pic)},
      {"no picture", {"-o", "d.vfd", "--none", "--map", "flare1"}, JsonFlag(0, "", "", 3, "", "")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"doc", "new"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome made = Vokflag(dir, args);
    ASSERT_EQ(made.exit, 0) << c.label << ": " << made.err;
    // The output name follows -o, which stands either first or after the two words of another
    // option: a.vfd is args[1] in the first case, c.xml is args[3] in the third.
    std::string file = c.args[0] == "-o" ? c.args[1] : c.args[3];
    // doc new was given no library, so the picture path expected for CHN has to come from the one
    // handed to show here. The document itself keeps just the ID, as the empty SrcPicFile tells.
    Outcome shown = Vokflag(dir, {"doc", "show", file, "--json", "--library", lib});
    EXPECT_EQ(shown.exit, 0) << c.label << ": " << shown.err;
    EXPECT_EQ(shown.out, OneFlagJson(c.json)) << c.label;
  }
  Bytes xml = ReadFileBytes(dir.File("b.XML"));
  EXPECT_EQ(std::string(xml.begin(), xml.begin() + 5), "<?xml") << "the form follows the extension in any case";
  Bytes bin = ReadFileBytes(dir.File("a.vfd"));
  EXPECT_EQ(std::string(bin.begin(), bin.begin() + 6), "VOKDOC");

  // In the text form the line of an empty value is still printed, with the padding after SrcLibID
  // left at its end, so those trailing blanks belong to the expected text.
  Outcome text = Vokflag(dir, {"doc", "show", "c.xml"});
  EXPECT_EQ(text.out, "flag 1\n  SrcMode     2\n  SrcLibID    \n  SrcPicFile  " + pic + "\n  MapMode     4\n  Name        " + pic +
                          "\n  PicFile     " + pic + "\n");
  // Two sources at once and an unknown map name are both refused as command line errors, before
  // the output file is made.
  EXPECT_EQ(Vokflag(dir, {"doc", "new", "-o", "e.vfd", "--flag", "X", "--none"}).exit, 2);
  EXPECT_EQ(Vokflag(dir, {"doc", "new", "-o", "e.vfd", "--map", "spin"}).exit, 2);
  EXPECT_FALSE(PathExists(dir.File("e.vfd")));
}

TEST(DocCommands, ConvertingThereAndBackGivesTheSameDocument) {
  TempDir dir;
  // The picture does not exist, and doc new accepts that. Its name holds a Chinese character, a
  // space and quotes, which need different treatment in the binary strings, in XML attributes and
  // in JSON.
  ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", "a.vfd", "--picture", "/nowhere/\xe4\xb8\xad \"q\".png", "--map", "2"}).exit, 0);
  ASSERT_EQ(Vokflag(dir, {"doc", "convert", "a.vfd", "a.xml"}).exit, 0);
  ASSERT_EQ(Vokflag(dir, {"doc", "convert", "a.xml", "b.vfd"}).exit, 0);
  ASSERT_EQ(Vokflag(dir, {"doc", "convert", "b.vfd", "b.xml"}).exit, 0);
  // The chain is a.vfd, a.xml, b.vfd, b.xml. Equal binary files show that nothing was lost on the
  // way through XML, and equal XML files that nothing was lost on the way through the binary form.
  EXPECT_EQ(ReadFileBytes(dir.File("a.vfd")), ReadFileBytes(dir.File("b.vfd")));
  EXPECT_EQ(ReadFileBytes(dir.File("a.xml")), ReadFileBytes(dir.File("b.xml")));
  Outcome shown = Vokflag(dir, {"doc", "show", "a.xml", "--json"});
  // The expected JSON has a backslash before both quotes, while the Chinese character stays as
  // plain UTF-8.
  const std::string pic = "/nowhere/\xe4\xb8\xad \\\"q\\\".png";
  EXPECT_EQ(shown.out, OneFlagJson(JsonFlag(2, "", pic, 2, pic, pic)));
}

TEST(DocCommands, ADocumentMovedWithItsPictureFindsThePictureBesideIt) {
  TempDir dir;
  WriteFileBytes(dir.File("old/pic.png"), {1});
  for (const char* name : {"a.vfd", "a.xml"})
    ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", std::string("old/") + name, "--picture", "old/pic.png"}).exit, 0);
  // Renaming the folder moves both documents and the picture in one step. Nothing is left at
  // old/pic.png, so show can pass just by looking beside the document.
  std::filesystem::rename(dir.File("old"), dir.File("new"));
  const std::string moved = dir.File("new/pic.png");
  for (const char* name : {"a.vfd", "a.xml"}) {
    Outcome shown = Vokflag(dir, {"doc", "show", std::string("new/") + name, "--json"});
    // SrcPicFile, Name and PicFile must all give the new place, not PicFile alone.
    EXPECT_EQ(shown.out, OneFlagJson(JsonFlag(2, "", moved, 0, moved, moved))) << name;
  }
}

TEST(DocCommands, PackCopiesTheDocumentAndItsPicturesAndLeavesTheOriginal) {
  TempDir dir;
  WriteFileBytes(dir.File("src/pic.png"), MakeTinyBmp(2, 2, 0x070707));  // a pack copies only pictures
  ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", "src/a.xml", "--picture", "src/pic.png"}).exit, 0);
  // Kept from before the pack, to prove below that the source document is not rewritten when its
  // copy gets a new picture path.
  Bytes original = ReadFileBytes(dir.File("src/a.xml"));
  Outcome packed = Vokflag(dir, {"doc", "pack", "src/a.xml", "out"});
  ASSERT_EQ(packed.exit, 0) << packed.err;
  EXPECT_EQ(ReadFileBytes(dir.File("src/a.xml")), original);
  EXPECT_EQ(ReadFileBytes(dir.File("out/pic.png")), MakeTinyBmp(2, 2, 0x070707));
  const std::string copy = dir.File("out/pic.png");
  // src/pic.png still exists at this point, so the copy must name the picture in its own folder
  // even though the first one could be found.
  EXPECT_EQ(Vokflag(dir, {"doc", "show", "out/a.xml", "--json"}).out, OneFlagJson(JsonFlag(2, "", copy, 0, copy, copy)));

  // A picture that has gone makes nothing at all.
  std::filesystem::remove(dir.File("src/pic.png"));
  // A new target name is needed, because out is there from the pack above and could not show
  // whether the failed one made a folder.
  Outcome missing = Vokflag(dir, {"doc", "pack", "src/a.xml", "out2"});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find("pic.png"), std::string::npos) << missing.err;
  EXPECT_FALSE(PathExists(dir.File("out2")));
}

// Two pictures whose names differ only in letter case cannot share the
// pack's folder: names there are found ignoring case, so one copy would
// land on the other and both flags would show the same picture.
TEST(DocCommands, PackRefusesPicturesWhoseNamesDifferOnlyInCase) {
  TempDir dir;
  // The pictures differ in colour as well, so they are not two copies of one image that might be
  // shared.
  WriteFileBytes(dir.File("x/flag.png"), MakeTinyBmp(2, 2, 0x0000FF));
  WriteFileBytes(dir.File("y/FLAG.png"), MakeTinyBmp(2, 2, 0xFF0000));
  ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", "a.xml", "--picture", "x/flag.png"}).exit, 0);
  ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", "b.xml", "--picture", "y/FLAG.png"}).exit, 0);
  // One document holding both flags: b's item joins a's list.
  auto text = [&](const char* name) {
    Bytes b = ReadFileBytes(dir.File(name));
    return std::string(b.begin(), b.end());
  };
  std::string a = text("a.xml"), b = text("b.xml");
  // The cut runs from the indentation of b's item to the closing tag of its list. The two blanks
  // before that tag belong to its own line, so the copy stops two characters earlier, and a's
  // closing line keeps its indentation after the insertion.
  const size_t from = b.find("    <Item"), to = b.find("</CVokObList>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  a.insert(a.find("  </CVokObList>"), b.substr(from, to - from - 2));
  WriteFileText(dir.File("both.xml"), a);
  // Proves that the joined file reads as two flags. Without this, the exit code 1 below could come
  // from a document that was put together badly.
  ASSERT_NE(Vokflag(dir, {"doc", "show", "both.xml"}).out.find("flag 2"), std::string::npos);

  Outcome packed = Vokflag(dir, {"doc", "pack", "both.xml", "out"});
  EXPECT_EQ(packed.exit, 1);
  EXPECT_NE(packed.err.find("two pictures are called"), std::string::npos) << packed.err;
  EXPECT_FALSE(PathExists(dir.File("out")));
}

TEST(DocCommands, DamagedDocumentsAreNamedInTheErrorAndNothingIsWritten) {
  TempDir dir;
  ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", "good.vfd"}).exit, 0);
  Bytes good = ReadFileBytes(dir.File("good.vfd"));
  Bytes wrongMagic = good;
  wrongMagic[0] = 'X';
  Bytes unknownClass = good;
  // Changes the last letter of the 11-letter class name, giving CVokFlagObX. The length stays the
  // same, so the bytes around it still fit and just the class is unknown. The condition i + 11 <=
  // size keeps the compared window inside the data.
  for (size_t i = 0; i + 11 <= unknownClass.size(); ++i)
    if (std::string(unknownClass.begin() + i, unknownClass.begin() + i + 11) == "CVokFlagObj") unknownClass[i + 10] = 'X';
  Bytes trailing = good;
  // A single zero byte after a complete document is enough to have it refused.
  trailing.push_back(0);
  std::string badXml = "<VokDocument><CVokObList><Item Class=\"CNoSuch\"/></CVokObList></VokDocument>";
  struct Case {
    const char* label;
    Bytes bytes;
    const char* says;
  };
  // The binary cases separate a file that is not a document at all from one that starts well and
  // then breaks. The cut XML keeps 30 characters, 13 for VokDocument's tag, 12 for the list's and
  // 5 for "<Item", so it stops in the middle of a tag.
  const Case cases[] = {
      {"truncated", Bytes(good.begin(), good.end() - 3), "damaged document"},
      {"only the magic", Bytes(good.begin(), good.begin() + 8), "damaged document"},
      {"wrong magic", wrongMagic, "not a document"},
      {"empty file", Bytes{}, "not a document"},
      {"unknown class", unknownClass, "damaged document"},
      {"bytes after the objects", trailing, "after the last object"},
      {"unknown class in XML", Bytes(badXml.begin(), badXml.end()), "damaged XML document"},
      {"cut XML", Bytes(badXml.begin(), badXml.begin() + 30), "damaged XML document"},
      {"XML of another kind", Bytes{'<', 'a', '/', '>'}, "no VokDocument"},
  };
  // Stands for a user's file at the target of a conversion. Its three bytes must survive each
  // failed attempt.
  WriteFileBytes(dir.File("existing.xml"), {'o', 'l', 'd'});
  for (const Case& c : cases) {
    // XML goes into a file ending in .vfd as well, and the errors expected still speak of XML:
    // when reading, the form is told by the content and not by the extension.
    WriteFileBytes(dir.File("bad.vfd"), c.bytes);
    Outcome shown = Vokflag(dir, {"doc", "show", "bad.vfd"});
    EXPECT_EQ(shown.exit, 1) << c.label;
    EXPECT_NE(shown.err.find("bad.vfd"), std::string::npos) << c.label << ": " << shown.err;
    EXPECT_NE(shown.err.find(c.says), std::string::npos) << c.label << ": " << shown.err;
    // One conversion aims at a new name and one at a file already there, since a failure could
    // leave a half-written file in the first case and a lost one in the second.
    EXPECT_EQ(Vokflag(dir, {"doc", "convert", "bad.vfd", "out.xml"}).exit, 1) << c.label;
    EXPECT_EQ(Vokflag(dir, {"doc", "convert", "bad.vfd", "existing.xml"}).exit, 1) << c.label;
    EXPECT_FALSE(PathExists(dir.File("out.xml"))) << c.label;
    EXPECT_EQ(ReadFileBytes(dir.File("existing.xml")), (Bytes{'o', 'l', 'd'})) << c.label;
    EXPECT_EQ(ReadFileBytes(dir.File("bad.vfd")), c.bytes) << c.label;
  }
  // Makes sure that the folder has entries, so the loop below really looks at something.
  EXPECT_EQ(std::filesystem::directory_iterator(dir.Path()) != std::filesystem::directory_iterator(), true);
  for (auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".TMP"), std::string::npos) << "a temporary file was left behind";
}

TEST(DocCommands, LibraryListGivesEveryEntryOfTheIndex) {
  TempDir dir;
  WriteFileBytes(dir.File("lib/INDEX.FLG"), TwoCategoryIndex());
  Outcome json = Vokflag(dir, {"library", "list", "--library", "lib", "--json"});
  ASSERT_EQ(json.exit, 0) << json.err;
  // Positions start again at 0 in each category, so UN is at 0 although it is the third entry. The
  // Chinese names, UTF-16 in the index, come out as UTF-8.
  EXPECT_EQ(json.out,
            "[\n"
            "  {\"category\": 0, \"position\": 0, \"FlagID\": \"CHN\", \"PicFile\": \"CHN.png\", \"ChnName\": \"\xe4\xb8\xad\xe5\x9b\xbd\", \"EngName\": \"China\"},\n"
            "  {\"category\": 0, \"position\": 1, \"FlagID\": \"FRA\", \"PicFile\": \"FRA.png\", \"ChnName\": \"\xe6\xb3\x95\xe5\x9b\xbd\", \"EngName\": \"France \\\"F\\\"\"},\n"
            "  {\"category\": 1, \"position\": 0, \"FlagID\": \"UN\", \"PicFile\": \"UN.png\", \"ChnName\": \"\xe8\x81\x94\xe5\x90\x88\xe5\x9b\xbd\", \"EngName\": \"United Nations\"}\n"
            "]\n");
  Outcome text = Vokflag(dir, {"library", "list", "--library", "lib"});
  // The text form has the same fields in the same order, separated by tabs.
  EXPECT_NE(text.out.find("1\t0\tUN\tUN.png\t\xe8\x81\x94\xe5\x90\x88\xe5\x9b\xbd\tUnited Nations\n"), std::string::npos) << text.out;

  Bytes cut = TwoCategoryIndex();
  // The index has 342 bytes, so 171 remain and the file ends inside the ID of FRA. CHN before it
  // is complete, yet the command must fail, name the index and leave it as it was.
  cut.resize(cut.size() / 2);
  WriteFileBytes(dir.File("cut/INDEX.FLG"), cut);
  Outcome damaged = Vokflag(dir, {"library", "list", "--library", "cut"});
  EXPECT_EQ(damaged.exit, 1);
  EXPECT_NE(damaged.err.find("INDEX.FLG"), std::string::npos) << damaged.err;
  EXPECT_EQ(ReadFileBytes(dir.File("cut/INDEX.FLG")), cut);
  EXPECT_EQ(Vokflag(dir, {"library", "list", "--library", "none"}).exit, 1);
  Outcome sample = Vokflag(dir, {"library", "list", "--json"});
  EXPECT_EQ(sample.exit, 0) << "without a configured library the built-in sample is listed: " << sample.err;
  EXPECT_NE(sample.out.find("\"FlagID\": \"CHN\""), std::string::npos) << sample.out;
}

TEST(DocCommands, DrawPaintsTheChosenFlagOfADocument) {
  TempDir dir;
  WriteFileBytes(dir.File("red.bmp"), MakeTinyBmp(3, 2, 0xFF0000));
  WriteFileBytes(dir.File("blue.bmp"), MakeTinyBmp(3, 2, 0x0000FF));
  // Two flag objects with an object of another class between them.
  std::string item = "<Item Class=\"CVokFlagObj\"><CVokFlagObj><DataMember SrcMode=\"2\" SrcPicFile=\"";
  // The item text ends just before the picture's path, so each flag is that text, a path and its
  // map mode. The first flag stores 0 and the second 1, the number of wave.
  std::string xml = "<VokDocument><CVokObList>" + item + dir.File("red.bmp") + "\" MapMode=\"0\"/></CVokFlagObj></Item>" +
                    "<Item Class=\"CVokIconObj\"/>" + item + dir.File("blue.bmp") + "\" MapMode=\"1\"/></CVokFlagObj></Item>" +
                    "</CVokObList></VokDocument>";
  WriteFileBytes(dir.File("two.xml"), Bytes(xml.begin(), xml.end()));
  // Both ways of drawing share this frame and rectangle, so their PNG files can be compared byte
  // for byte.
  const std::vector<std::string> frame = {"--frame", "8x6", "--rect", "1,1,7,5"};
  // Takes the words by value because it adds the command in front and the shared frame at the end.
  auto draw = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "draw");
    args.insert(args.end(), frame.begin(), frame.end());
    return Vokflag(dir, args);
  };
  ASSERT_EQ(draw({"--document", "two.xml", "-o", "first.png"}).exit, 0);
  // --index counts from 1 and passes over objects of other classes: the blue flag is third in the
  // list but has index 2.
  ASSERT_EQ(draw({"--document", "two.xml", "--index", "2", "-o", "second.png"}).exit, 0);
  ASSERT_EQ(draw({"--picture", "red.bmp", "-o", "red.png"}).exit, 0);
  ASSERT_EQ(draw({"--picture", "blue.bmp", "--map", "wave", "-o", "blue.png"}).exit, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("first.png")), ReadFileBytes(dir.File("red.png")));
  EXPECT_EQ(ReadFileBytes(dir.File("second.png")), ReadFileBytes(dir.File("blue.png"))) << "the stored map mode is kept";
  // Without this, a program that painted the same thing for both flags could go unnoticed.
  EXPECT_NE(ReadFileBytes(dir.File("first.png")), ReadFileBytes(dir.File("second.png")));

  // That 3 is too high can be known just from reading the document, hence 1. An index of 0, an
  // index without a document and two sources are wrong whatever the files hold, hence 2.
  Outcome beyond = draw({"--document", "two.xml", "--index", "3", "-o", "none.png"});
  EXPECT_EQ(beyond.exit, 1);
  EXPECT_NE(beyond.err.find("2 flag objects"), std::string::npos) << beyond.err;
  EXPECT_EQ(draw({"--document", "two.xml", "--index", "0", "-o", "none.png"}).exit, 2);
  EXPECT_EQ(draw({"--picture", "red.bmp", "--index", "1", "-o", "none.png"}).exit, 2);
  EXPECT_EQ(draw({"--document", "two.xml", "--none", "-o", "none.png"}).exit, 2);
  WriteFileBytes(dir.File("bad.xml"), {'<', 'x'});
  EXPECT_EQ(draw({"--document", "bad.xml", "-o", "none.png"}).exit, 1);
  // One check covers the failed calls since beyond, as they share the output name.
  EXPECT_FALSE(PathExists(dir.File("none.png")));
}

// Documents that were once read although they are not XML, read with the
// wrong characters, or cut when converted (documents/README.md says which).
TEST(DocCommands, DocumentsOnceReadWronglyAreRefusedOrReadRight) {
  ASSERT_TRUE(ProgramOnPath("xmllint")) << "xmllint (libxml2-utils) is needed to compare with";
  const std::string folder = std::string(VOK_SOURCE_DIR) + "/tests/integration/documents/";
  const char* refused[] = {"undeclared-entity.xml", "lt-in-attribute.xml", "bare-ampersand.xml",
                           "reference-to-U+0001.xml", "reference-to-U+0000.xml", "raw-U+0001.xml",
                           "dashes-in-comment.xml", "second-declaration.xml", "utf-16-without-mark.xml"};
  TempDir dir;
  // A refusal must have two witnesses. The program has to call the file damaged, and xmllint has
  // to reject it too, which shows that the sample really is not well-formed XML and the refusal is
  // right.
  for (const char* name : refused) {
    Outcome shown = Vokflag(dir, {"doc", "show", folder + name});
    EXPECT_EQ(shown.exit, 1) << name << ": " << shown.out;
    EXPECT_NE(shown.err.find("damaged XML document"), std::string::npos) << name << ": " << shown.err;
    EXPECT_NE(RunProgram({"xmllint", "--noout", "--nonet", folder + name}).code, 0) << name << ": xmllint reads it";
  }
  struct Read {
    const char* name;
    std::string id;
  };
  // The expected IDs are in UTF-8 whatever the encoding of the document. The last one ends in
  // U+20000, which needs four bytes in UTF-8 and a surrogate pair in UTF-16, so a reader limited
  // to 16-bit characters would fail on it.
  const Read read[] = {{"read-gb2312.xml", "\xe4\xb8\xad\xe5\x9b\xbd"},
                       {"read-iso-8859-1.xml", "Caf\xc3\xa9"},
                       {"read-utf-16.xml", "\xe4\xb8\xad\xe5\x9b\xbd"},
                       {"read-gb18030.xml", "\xe4\xb8\xad\xf0\xa0\x80\x80"}};
  for (const Read& r : read) {
    Outcome shown = Vokflag(dir, {"doc", "show", folder + r.name, "--json"});
    ASSERT_EQ(shown.exit, 0) << r.name << ": " << shown.err;
    EXPECT_NE(shown.out.find("\"SrcLibID\": \"" + r.id + "\""), std::string::npos) << r.name << ": " << shown.out;
    // xmllint must accept these, so they are valid samples and not files that the program reads
    // out of leniency.
    EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", folder + r.name}).code, 0) << r.name;
  }
  // A U+0000 inside a string: kept in the binary form, refused by the XML
  // writer rather than cut.
  Outcome shown = Vokflag(dir, {"doc", "show", folder + "nul-in-string.vfd", "--json"});
  ASSERT_EQ(shown.exit, 0) << shown.err;
  EXPECT_NE(shown.out.find("\"SrcLibID\": \"C\\u0000N\""), std::string::npos) << shown.out;
  Outcome converted = Vokflag(dir, {"doc", "convert", folder + "nul-in-string.vfd", "out.xml"});
  EXPECT_EQ(converted.exit, 1);
  // The message must name both the character and the field, so a user can find the string that XML
  // cannot hold.
  EXPECT_NE(converted.err.find("U+0000"), std::string::npos) << converted.err;
  EXPECT_NE(converted.err.find("SrcLibID"), std::string::npos) << converted.err;
  EXPECT_FALSE(PathExists(dir.File("out.xml")));
  // Binary to binary has no such limit, and the copy must equal the source byte for byte, with the
  // U+0000 still in place.
  EXPECT_EQ(Vokflag(dir, {"doc", "convert", folder + "nul-in-string.vfd", "copy.vfd"}).exit, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("copy.vfd")), ReadFileBytes(folder + "nul-in-string.vfd"));
}
