// vokflag's command-line conventions, run as a user runs the program: help
// on every command and action, the version, usage errors, the output file's
// spellings, and how errors and paths are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/VokflagRun.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kSample = VOK_SAMPLE_LIBRARY;

// The program's own usage says "Usage:" (as the manual's generator wants),
// a command's "usage:".
bool StartsWithUsage(const std::string& text) { return text.rfind("usage:", 0) == 0 || text.rfind("Usage:", 0) == 0; }

TEST(CommandLine, EveryCommandAndActionHasHelpOnStdout) {
  TempDir dir;
  struct Case {
    std::vector<std::string> command;
    std::string synopsis;  // what its help must show
  };
  const Case cases[] = {
      {{"draw"}, "vokflag draw ("},
      {{"doc", "new"}, "vokflag doc new -o FILE"},
      {{"doc", "show"}, "vokflag doc show FILE"},
      {{"doc", "convert"}, "vokflag doc convert IN OUT"},
      {{"doc", "pack"}, "vokflag doc pack FILE DIR"},
      {{"doc", "edit"}, "vokflag doc edit FILE"},
      {{"library", "edit"}, "vokflag library edit"},
      {{"library", "init"}, "vokflag library init DIR"},
      {{"library", "list"}, "vokflag library list"},
      {{"library", "add"}, "vokflag library add PICTURE"},
      {{"library", "delete"}, "vokflag library delete ID"},
      {{"library", "rename"}, "vokflag library rename ID"},
      {{"library", "search"}, "vokflag library search TEXT"},
      {{"library", "sheet"}, "vokflag library sheet"},
      {{"doc"}, "vokflag doc pack FILE DIR"},
      {{"library"}, "vokflag library search TEXT"},
      {{}, "vokflag library list"},
  };
  for (const Case& c : cases) {
    for (const char* help : {"--help", "-h"}) {
      std::vector<std::string> args = c.command;
      args.push_back(help);
      // Help wins over whatever else is on the line, complete or not.
      std::vector<std::string> withMore = args;
      withMore.insert(withMore.end() - 1, "--no-such-option");
      for (const auto& a : {args, withMore}) {
        std::string label;
        for (const auto& w : a) label += " " + w;
        if (c.command.empty() && a.size() > 1) continue;  // the program's own help takes no other option
        ProgramRun r = VokflagIn(dir, a);
        EXPECT_EQ(r.code, 0) << label << "\n" << r.err;
        EXPECT_TRUE(StartsWithUsage(r.out)) << label << ":\n" << r.out;
        EXPECT_NE(r.out.find(c.synopsis), std::string::npos) << label << ":\n" << r.out;
        EXPECT_EQ(r.err, "") << label;
        // It fits an 80-column terminal.
        for (const std::string& line : Lines(r.out)) EXPECT_LE(line.size(), 79u) << label << ": " << line;
      }
    }
  }
}

// The help as running text: the lines joined, their indents and breaks
// gone, so that a phrase reads the same however the help was wrapped.
std::string Unwrapped(const std::string& help) {
  std::string text;
  for (const std::string& line : Lines(help)) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) text += " " + line.substr(start);
  }
  return text;
}

// Each option of a command's synopsis has a line of its own in its help,
// with its meaning; the ones with a default say so, and a limit it states
// is the one the program checks.
TEST(CommandLine, HelpExplainsEachOptionAndItsDefault) {
  TempDir dir;
  const ProgramRun draw = VokflagIn(dir, {"draw", "--help"});
  for (const char* option : {"--picture FILE", "--flag ID", "--none", "--document FILE", "--index N", "--map MODE",
                             "--source-mode N", "--frame WxH", "--background AARRGGBB", "--rect L,T,R,B",
                             "--clip L,T,R,B", "--mix N", "--time SECONDS", "--speed HZ", "--fit stretch|contain",
                             "--library DIR", "-o, --output", "-q, --quiet"}) {
    bool found = false;
    for (const std::string& line : Lines(draw.out))
      if (line.rfind(std::string("  ") + option, 0) == 0 && line.size() > 31) found = true;
    EXPECT_TRUE(found) << option << " has no line of its own in:\n" << draw.out;
  }
  const std::string text = Unwrapped(draw.out);
  for (const char* defaults : {"default 1920x1080", "default 00000000", "default plane", "default 1)"})
    EXPECT_NE(text.find(defaults), std::string::npos) << defaults;

  ASSERT_NE(text.find("1 to 65535 a side and at most 268435456 pixels"), std::string::npos) << text;
  struct Frame {
    const char* size;
    int code;
  };
  // The pixel limit is checked before anything is allocated.
  for (const Frame& f : {Frame{"65535x1", 0}, Frame{"65536x1", 2}, Frame{"1x65535", 0}, Frame{"1x65536", 2},
                         Frame{"16384x16385", 2}}) {
    const ProgramRun r = VokflagIn(dir, {"draw", "--none", "--frame", f.size, "-o", "frame.png"});
    EXPECT_EQ(r.code, f.code) << f.size << ": " << r.err;
  }
}

// Long options may be shortened to any prefix that names one option; one
// that names several is refused with the candidates.
TEST(CommandLine, LongOptionsMayBeShortenedWhileUnique) {
  TempDir dir;
  const ProgramRun full = VokflagIn(dir, {"draw", "--none", "--frame", "5x3", "--background", "FF102030", "--output",
                                          dir.File("full.png")});
  ASSERT_EQ(full.code, 0) << full.err;
  const ProgramRun shortened =
      VokflagIn(dir, {"draw", "--no", "--fr=5x3", "--back", "FF102030", "--out", dir.File("short.png")});
  ASSERT_EQ(shortened.code, 0) << shortened.err;
  EXPECT_EQ(ReadFileBytes(dir.File("short.png")), ReadFileBytes(dir.File("full.png")));

  const ProgramRun ambiguous = VokflagIn(dir, {"draw", "--none", "--f", "5x3", "-o", dir.File("f.png")});
  EXPECT_EQ(ambiguous.code, 2);
  EXPECT_NE(ambiguous.err.find("option --f is ambiguous; possibilities: --fit --flag --frame"), std::string::npos)
      << ambiguous.err;
  // A shortened option given beside its full spelling counts twice.
  const ProgramRun twice = VokflagIn(dir, {"draw", "--none", "--out", "a.png", "--output", "b.png"});
  EXPECT_EQ(twice.code, 2);
  EXPECT_NE(twice.err.find("--output is given twice"), std::string::npos) << twice.err;
}

// -q silences the notes (the sample library chosen by itself) and warnings,
// before the command or among its options, but never an error.
TEST(CommandLine, QuietSilencesNotesButNotErrors) {
  TempDir dir;
  const ProgramRun noted = VokflagIn(dir, {"draw", "--flag", "JPN", "--frame", "8x6", "-o", dir.File("a.png")});
  ASSERT_EQ(noted.code, 0) << noted.err;
  ASSERT_NE(noted.err.find("using the built-in sample library"), std::string::npos) << noted.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-q", "draw", "--flag", "JPN", "--frame", "8x6", "-o", dir.File("b.png")},
        std::vector<std::string>{"draw", "--quiet", "--flag", "JPN", "--frame", "8x6", "-o", dir.File("c.png")},
        std::vector<std::string>{"draw", "--flag", "JPN", "--frame", "8x6", "-q", "-o", dir.File("d.png")}}) {
    const ProgramRun quiet = VokflagIn(dir, args);
    EXPECT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "") << args[1];
  }
  EXPECT_EQ(ReadFileBytes(dir.File("b.png")), ReadFileBytes(dir.File("a.png")));
  const ProgramRun failed = VokflagIn(dir, {"-q", "draw", "--flag", "XYZ", "--frame", "8x6", "-o", dir.File("e.png")});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("XYZ"), std::string::npos) << failed.err;
  const ProgramRun usage = VokflagIn(dir, {"draw", "-q", "--colour", "1"});
  EXPECT_EQ(usage.code, 2);
  EXPECT_NE(usage.err.find("unknown option --colour"), std::string::npos) << usage.err;
}

// PNG bytes are never written onto a terminal: "-o -" there is refused
// with one line, as compressors refuse to; into a pipe it works (below).
TEST(CommandLine, StandardOutputThatIsATerminalIsRefused) {
  TempDir dir;
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"draw", "--none", "--frame", "5x3", "-o", "-"},
        std::vector<std::string>{"library", "sheet", "--library", kSample, "-o", "-"}}) {
    // script(1) gives the program a terminal of its own as its output.
    std::string line = ShellQuote(VOK_PROGRAM_FILE);
    for (const std::string& a : command) line += " " + ShellQuote(a);
    const ProgramRun r = RunShell("script -qec " + ShellQuote(line + "; echo \"exit $?\"") + " /dev/null");
    EXPECT_NE(r.out.find("PNG data is not written to a terminal"), std::string::npos) << command[0] << ": " << r.out;
    EXPECT_NE(r.out.find("exit 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("PNG\r"), std::string::npos) << "PNG bytes reached the terminal";
    EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;
  }
}

// The version line, then who holds the copyright and the licence, as GNU
// programs print them (help2man makes the manual's COPYRIGHT of them).
TEST(CommandLine, VersionComesFromTheProjectWithItsLicence) {
  TempDir dir;
  const ProgramRun r = VokflagIn(dir, {"--version"});
  EXPECT_EQ(r.code, 0);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], std::string("vokflag ") + VOK_VERSION);
  EXPECT_EQ(lines[1].rfind("Copyright (C) ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("VokFlag developers"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].rfind("License: Expat", 0), 0u) << lines[2];
}

// Output that cannot be written is an error, whatever the command printed:
// one line on stderr and exit 1, as GNU tools do.
TEST(CommandLine, StandardOutputThatCannotBeWrittenFails) {
  TempDir dir;
  ASSERT_EQ(VokflagIn(dir, {"doc", "new", "-o", "d.vfd", "--library", kSample}).code, 0);
  const std::vector<std::vector<std::string>> commands = {
      {"library", "list", "--library", kSample},
      {"library", "list", "--json", "--library", kSample},
      {"library", "search", "CH", "--library", kSample},
      {"doc", "show", dir.File("d.vfd"), "--library", kSample},
      {"--help"},
      {"draw", "--help"},
      {"--version"},
  };
  for (const std::vector<std::string>& command : commands) {
    std::string line = ShellQuote(VOK_PROGRAM_FILE);
    for (const std::string& a : command) line += " " + ShellQuote(a);
    const ProgramRun r = RunShell(line + " > /dev/full");
    EXPECT_EQ(r.code, 1) << line << "\n" << r.err;
    EXPECT_NE(r.err.find("vokflag: standard output could not be written: No space left on device"), std::string::npos)
        << line << "\n" << r.err;
  }
}

// Bad usage: one "vokflag:" line saying what is wrong, then the line that
// says where the help is, on stderr, exit 2; nothing on stdout, no file
// written.
TEST(CommandLine, BadUsageIsOneLineAndWhereTheHelpIs) {
  TempDir dir;
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* says;
    const char* help;  // the command whose help the second line names
  };
  const Case cases[] = {
      {"no command", {}, "a command is needed", ""},
      {"unknown command", {"paint"}, "unknown command 'paint'", ""},
      {"unknown top-level option", {"--verbose"}, "unknown option '--verbose'", ""},
      {"unknown draw option", {"draw", "--none", "--colour", "1", "-o", "x.png"}, "unknown option --colour", "draw "},
      {"unknown short option", {"draw", "--none", "-x", "-o", "x.png"}, "unknown option -x", "draw "},
      {"jpeg output", {"draw", "--none", "-o", "x.jpg"}, "x.jpg names another picture format", "draw "},
      {"bmp output", {"draw", "--none", "-o", "x.bmp"}, "x.bmp names another picture format", "draw "},
      {"output given twice", {"draw", "--none", "-o", "a.png", "--output", "b.png"}, "--output is given twice",
       "draw "},
      {"unknown doc action", {"doc", "mend"}, "unknown action mend", "doc "},
      {"unknown library action", {"library", "mend"}, "unknown action mend", "library "},
      {"library without action", {"library"}, "an action is needed", "library "},
      {"unknown list option", {"library", "list", "--all"}, "unknown option --all", "library list "},
      {"unknown add option", {"library", "add", "p.png", "--id", "X", "--colour", "red"}, "unknown option --colour",
       "library add "},
      {"init with an option", {"library", "init", "--force"}, "unknown option --force", "library init "},
      {"doc new option", {"doc", "new", "-o", "a.vfd", "--flags", "CHN"}, "unknown option --flags", "doc new "},
      {"document to standard output", {"doc", "new", "-o", "-"}, "- (standard output) is not one", "doc new "},
      {"converted to standard output", {"doc", "convert", "a.vfd", "-"}, "- (standard output) is not one",
       "doc convert "},
      {"add with two pictures", {"library", "add", "a.png", "b.png", "--id", "X"},
       "library add: unexpected argument b.png after a.png", "library add "},
      {"add without --id", {"library", "add", "a.png"}, "library add: --id ID is needed", "library add "},
      {"add with a long id", {"library", "add", "a.png", "--id", "ABCDEFG"}, "at most 6 characters: ABCDEFG",
       "library add "},
      {"delete without an id", {"library", "delete"}, "library delete: the identifier of the flag to delete is needed",
       "library delete "},
      {"rename without --id", {"library", "rename", "X"}, "library rename: --id NEW is needed", "library rename "},
      {"search without text", {"library", "search"}, "library search: the text to search for is needed",
       "library search "},
      {"search for nothing", {"library", "search", ""}, "library search: the text to search for is empty",
       "library search "},
      {"show without a document", {"doc", "show"}, "doc show: the document to show is needed", "doc show "},
      {"new without -o", {"doc", "new"}, "doc new: -o FILE is needed", "doc new "},
      {"bundled unknown letter", {"draw", "--none", "-qx"}, "unknown option -x", "draw "},
  };
  for (const Case& c : cases) {
    const ProgramRun r = VokflagIn(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.label << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.label;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 2u) << c.label << ": " << r.err;
    EXPECT_EQ(lines[0].rfind("vokflag: ", 0), 0u) << c.label << ": " << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.label << ": " << lines[0];
    EXPECT_EQ(lines[1], std::string("Try 'vokflag ") + c.help + "--help' for more information.") << c.label;
  }
  for (const char* file : {"x.jpg", "x.bmp", "a.png", "b.png", "a.vfd", "-"})
    EXPECT_FALSE(PathExists(dir.File(file))) << file << " was written by a refused command";
}

// The same drawing through "-o FILE", "-o=FILE", "--output FILE" and "-o -"
// (a pipe into the PNG reader) gives the same picture.
TEST(CommandLine, OutputSpellingsAndStandardOutput) {
  TempDir dir;
  const std::vector<std::string> draw = {"draw", "--none", "--frame", "5x3", "--background", "FF102030"};
  struct Case {
    const char* label;
    std::vector<std::string> output;
    std::string file;  // empty: standard output
  };
  const Case cases[] = {
      {"-o FILE", {"-o", "a.png"}, "a.png"},
      {"-o=FILE", {"-o=b.png"}, "b.png"},
      {"--output FILE", {"--output", "c.png"}, "c.png"},
      {"--output=FILE", {"--output=d.PNG"}, "d.PNG"},
      {"-o - through a pipe", {"-o", "-"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = draw;
    args.insert(args.end(), c.output.begin(), c.output.end());
    const ProgramRun r = VokflagIn(dir, args);
    ASSERT_EQ(r.code, 0) << c.label << ": " << r.err;
    std::string file = dir.File(c.file);
    if (c.file.empty()) {
      // What came through the pipe, read as the PNG reader reads a file.
      file = dir.File("piped.png");
      WriteFileText(file, r.out);
    } else {
      EXPECT_EQ(r.out, "") << c.label;
    }
    BgraImage p;
    ASSERT_TRUE(ReadPng(file, p)) << c.label;
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.At(4, 2), 0xFF102030u) << c.label << std::hex << " " << p.At(4, 2);
  }
  EXPECT_FALSE(PathExists(dir.File("-"))) << "-o - wrote a file called '-'";
}

TEST(CommandLine, MatchListsEveryFlagOfEveryCategoryContainingTheText) {
  TempDir dir;
  struct Case {
    const char* label;
    const char* text;
    std::set<std::string> ids;
  };
  const Case cases[] = {
      {"English name, other case", "LAND", {"NLD", "FIN", "CHE"}},
      {"identifier, other case", "chn", {"CHN"}},
      {"second category", "union", {"EU"}},
      {"Chinese name", "\xe7\x91\x9e", {"SWE", "CHE"}},  // 瑞
      {"nothing", "zzz", {}},
  };
  for (const Case& c : cases) {
    const ProgramRun r = VokflagIn(dir, {"library", "list", "--library", kSample, "--match", c.text});
    ASSERT_EQ(r.code, 0) << c.label << ": " << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    std::set<std::string> ids;
    for (size_t i = 1; i < lines.size(); ++i) {
      std::istringstream fields(lines[i]);
      std::string category, position, id;
      fields >> category >> position >> id;
      ids.insert(id);
    }
    EXPECT_EQ(ids, c.ids) << c.label << ":\n" << r.out;
  }
}

// Paths printed for a person are the OS's paths, ready to paste into a
// shell; the JSON form keeps the stored text.
TEST(CommandLine, DocShowPrintsPicturePathsAsTheOsWritesThem) {
  TempDir dir;
  ASSERT_EQ(VokflagIn(dir, {"doc", "new", "-o", "d.vfd", "--flag", "CHN", "--library", kSample}).code, 0);
  const ProgramRun r = VokflagIn(dir, {"doc", "show", "d.vfd", "--library", kSample});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string picture = kSample + "/Sub1/CHN.png";
  EXPECT_NE(r.out.find("PicFile     " + picture + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\\'), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST(CommandLine, DocNewWarnsOfAFlagThatNoLibraryHas) {
  TempDir dir;
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"flag in the library", {"--flag", "JPN", "--library", kSample}, ""},
      {"flag in no category", {"--flag", "XYZ", "--library", kSample}, "flag XYZ is in no category"},
      {"library folder that does not exist", {"--flag", "JPN", "--library", dir.File("none")},
       "the flag library folder " + dir.File("none") + " (--library) does not exist"},
      {"picture file", {"--picture", "p.png", "--library", dir.File("none")}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"doc", "new", "-o", "w.vfd"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun r = VokflagIn(dir, args);
    EXPECT_EQ(r.code, 0) << c.label << ": " << r.err;
    EXPECT_TRUE(PathExists(dir.File("w.vfd"))) << c.label;
    if (!c.warning.empty()) {
      EXPECT_EQ(r.err.rfind("vokflag: warning: ", 0), 0u) << c.label << ": " << r.err;
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.label << ": " << r.err;
    } else {
      EXPECT_EQ(r.err.find("warning"), std::string::npos) << c.label << ": " << r.err;
    }
    std::filesystem::remove(dir.File("w.vfd"));
  }
}

TEST(CommandLine, DocPackNamesTheLibraryFlagsItLeavesInTheLibrary) {
  TempDir dir;
  ASSERT_EQ(VokflagIn(dir, {"doc", "new", "-o", "d.xml", "--flag", "FRA", "--library", kSample}).code, 0);
  const ProgramRun r = VokflagIn(dir, {"doc", "pack", "d.xml", "packed"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("vokflag: doc pack: the pictures of the library flags FRA stay in the flag library"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(PathExists(dir.File("packed/d.xml")));
}

// The module's own messages reach the terminal as the program's errors.
TEST(CommandLine, ModuleMessagesCarryTheProgramName) {
  TempDir dir;
  std::filesystem::copy(kSample, dir.File("lib"), std::filesystem::copy_options::recursive);
  const ProgramRun r = VokflagIn(dir, {"library", "add", kSample + "/Sub1/CHN.png", "--id", "chn", "--library", dir.File("lib")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("vokflag: Flag ID Has Already Existed!\n"), std::string::npos) << r.err;
  for (const std::string& line : Lines(r.err)) EXPECT_EQ(line.rfind("vokflag: ", 0), 0u) << line;
}
}  // namespace

namespace {
// One-letter options written together, any output name (PNG unless its
// extension names another format), and a picture read from standard input
// all paint what the long spellings paint.
TEST(CommandLine, BundledOptionsAnyOutputNameAndPictureFromStandardInput) {
  TempDir dir;
  const std::string picture = kSample + "/Sub1/JPN.png";
  const std::vector<std::string> draw = {"draw", "--frame", "30x20"};
  auto Drawn = [&](std::vector<std::string> args) {
    std::vector<std::string> all = draw;
    all.insert(all.end(), args.begin(), args.end());
    return VokflagIn(dir, all);
  };
  ASSERT_EQ(Drawn({"--picture", picture, "--output", dir.File("long.png")}).code, 0);
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* file;
  };
  const Case cases[] = {
      {"-qo FILE", {"--picture", picture, "-qo", dir.File("a.png")}, "a.png"},
      {"-qoFILE", {"--picture", picture, "-qo" + dir.File("b.png")}, "b.png"},
      {"-qo=FILE", {"--picture", picture, "-qo=" + dir.File("c.png")}, "c.png"},
      {"no extension", {"--picture", picture, "-o", dir.File("plain")}, "plain"},
      {"unknown extension", {"--picture", picture, "-o", dir.File("frame.out")}, "frame.out"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Drawn(c.args);
    ASSERT_EQ(r.code, 0) << c.label << ": " << r.err;
    EXPECT_EQ(ReadFileBytes(dir.File(c.file)), ReadFileBytes(dir.File("long.png"))) << c.label;
  }
  const ProgramRun devnull = Drawn({"--picture", picture, "-o", "/dev/null"});
  EXPECT_EQ(devnull.code, 0) << devnull.err;

  const std::string program = ShellQuote(VOK_PROGRAM_FILE) + " draw --frame 30x20 --picture - -o ";
  const ProgramRun piped = RunShell(program + ShellQuote(dir.File("piped.png")) + " < " + ShellQuote(picture));
  ASSERT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(ReadFileBytes(dir.File("piped.png")), ReadFileBytes(dir.File("long.png")));
  EXPECT_FALSE(PathExists(dir.File("-")));
  // What is wrong with the input is said of standard input, not of a file.
  const ProgramRun junk = RunShell("echo junk | " + program + ShellQuote(dir.File("junk.png")));
  EXPECT_EQ(junk.code, 1);
  EXPECT_NE(junk.err.find("vokflag: draw: standard input: not a picture"), std::string::npos) << junk.err;
  const ProgramRun empty = RunShell(program + ShellQuote(dir.File("empty.png")) + " < /dev/null");
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.err.find("standard input holds no picture"), std::string::npos) << empty.err;
  EXPECT_FALSE(PathExists(dir.File("junk.png")));
}

// Every command that falls back to the sample library says so, once.
TEST(CommandLine, EveryCommandOnTheSampleLibrarySaysSoOnce) {
  TempDir dir;
  ASSERT_EQ(VokflagIn(dir, {"doc", "new", "-q", "-o", "d.vfd"}).code, 0);
  const std::vector<std::vector<std::string>> commands = {
      {"library", "list"},           {"library", "list", "--json"},          {"library", "search", "CH"},
      {"draw", "--flag", "JPN", "--frame", "8x6", "-o", dir.File("a.png")},  {"doc", "show", "d.vfd"},
      {"doc", "new", "-o", "e.vfd"}, {"library", "sheet", "-o", dir.File("s.png")},
  };
  const std::string note = "vokflag: no flag library is configured; using the built-in sample library in ";
  for (const std::vector<std::string>& c : commands) {
    const ProgramRun r = VokflagIn(dir, c);
    EXPECT_EQ(r.code, 0) << c[0] << " " << c[1] << ": " << r.err;
    size_t count = 0;
    for (size_t at = r.err.find(note); at != std::string::npos; at = r.err.find(note, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << c[0] << " " << c[1] << ": " << r.err;
  }
}

// A configured library folder that is not there is named as such, whatever
// the command; the module would have opened it as an empty library.
TEST(CommandLine, AMissingConfiguredFolderIsNamed) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("win"));
  WriteFileText(dir.File("win/VokClient.ini"), "[DATA_PATH]\nFlag=" + dir.File("gone") + "\n");
  const std::vector<std::vector<std::string>> commands = {
      {"draw", "--flag", "CHN", "-o", dir.File("a.png")},
      {"library", "list"},
      {"library", "search", "CH"},
      {"library", "delete", "CHN", "--yes"},
      {"library", "sheet", "-o", dir.File("s.png")},
  };
  const std::string says = "the flag library folder " + dir.File("gone") + " (VokClient.ini, [DATA_PATH] Flag) does not exist";
  for (const std::vector<std::string>& c : commands) {
    std::vector<std::string> args = {VOK_PROGRAM_FILE};
    args.insert(args.end(), c.begin(), c.end());
    ProgramOptions options;
    options.folder = dir.Path();
    options.set = {{"WINDIR", dir.File("win")}};
    const ProgramRun r = RunProgram(args, options);
    EXPECT_EQ(r.code, 1) << c[0] << " " << c[1] << ": " << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << c[0] << " " << c[1] << ": " << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
  EXPECT_FALSE(PathExists(dir.File("gone")));
}
}  // namespace

namespace {
// Every failure and warning is one line that names its command the same
// way: "vokflag: doc show: ...", "vokflag: warning: doc new: ...".
TEST(CommandLine, FailuresAndWarningsNameTheirCommand) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string starts;
  };
  const Case cases[] = {
      {{"doc", "show", "missing.vfd"}, 1, "vokflag: doc show: "},
      {{"doc", "convert", "missing.vfd", "out.xml"}, 1, "vokflag: doc convert: "},
      {{"doc", "pack", "missing.vfd", "packed"}, 1, "vokflag: doc pack: "},
      {{"doc", "new", "-o", "n.vfd", "--flag", "XYZ", "--library", kSample}, 0, "vokflag: warning: doc new: "},
      {{"draw", "--picture", "missing.png", "-o", "x.png"}, 1, "vokflag: draw: "},
      {{"library", "list", "--library", dir.File("none")}, 1, "vokflag: library list: "},
      {{"library", "search", "ZZZ", "--library", kSample}, 1, "vokflag: library search: "},
  };
  for (const Case& c : cases) {
    const ProgramRun r = VokflagIn(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.starts << r.err;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind(c.starts, 0), 0u) << lines[0];
  }
}
}  // namespace
