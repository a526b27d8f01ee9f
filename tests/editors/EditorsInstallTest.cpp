// vokflag editors install as a user meets it: a library made with library
// init and add, its flags in Kdenlive's effect and Shotcut's filter in the
// user's data folder, kept up to date by the library's editing commands,
// and nothing written where it should not be.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/editors/KdenliveXml.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

std::string Text(const std::string& path) {
  std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class EditorsInstall : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(m_dir.File("home"));
    m_env.set = {{"XDG_DATA_HOME", Data()}, {"XDG_CONFIG_HOME", m_dir.File("config")}, {"HOME", m_dir.File("home")}};
  }

  ProgramRun Vokflag(std::vector<std::string> args) {
    args.insert(args.begin(), VOK_PROGRAM_FILE);
    return RunProgram(args, m_env);
  }
  // A library made as a user makes one, with a flag a picture.
  std::string MakeLibrary(const std::string& name, const std::vector<std::pair<std::string, std::string>>& flags) {
    const std::string library = m_dir.File(name);
    ProgramRun run = Vokflag({"library", "init", library});
    EXPECT_EQ(run.code, 0) << run.err;
    for (const auto& [id, english] : flags) AddFlag(library, id, english);
    return fs::canonical(library).string();
  }
  void AddFlag(const std::string& library, const std::string& id, const std::string& english) {
    // Each flag its own picture file, named after it.
    const std::string picture = m_dir.File(id + ".png");
    fs::copy_file(std::string(VOK_SAMPLE_LIBRARY) + "/Sub1/CHN.png", picture, fs::copy_options::overwrite_existing);
    ProgramRun run = Vokflag({"library", "add", picture, "--id", id, "--english", english, "--library", library});
    EXPECT_EQ(run.code, 0) << run.err;
  }

  std::string Data() const { return m_dir.File("data"); }
  std::string Effect() const { return Data() + "/kdenlive/effects/frei0r_vokflag.xml"; }
  std::string Filter() const { return Data() + "/Meltytech/Shotcut/extensions/filters/vokflag_library"; }

  // The identifiers and shown names of the effect's flag list.
  std::pair<std::string, std::string> EffectFlags() const {
    std::unique_ptr<Element> effect = LoadXml(Effect());
    if (!effect) return {"(no effect)", ""};
    for (const Element* p : effect->All("parameter"))
      if (p->Attribute("name") == "flag" && p->Child("paramlistdisplay"))
        return {p->Attribute("paramlist"), p->Child("paramlistdisplay")->text};
    return {"(no flag list)", ""};
  }

  TempDir m_dir;
  ProgramOptions m_env;
};

TEST_F(EditorsInstall, WritesTheLibrarysFlagsForBothEditors) {
  // Names as an index may hold them: a comma, which Kdenlive's list splits
  // at, a quote, a control character and a JavaScript line separator; a
  // character XML cannot hold (U+FFFF); an identifier with a semicolon,
  // which a Kdenlive list cannot offer.
  const std::string odd = "O'Neil\x01\u2028<&>";
  const std::string library = MakeLibrary(
      "club", {{"ABC", "Alpha"}, {"XYZ", "Xylo, Zed"}, {"QQ", odd}, {"A;B", "Semi"}, {"FF", "Max\uFFFF"}});
  ProgramRun run = Vokflag({"editors", "install", "--library", library});
  ASSERT_EQ(run.code, 0) << run.err;

  // Kdenlive: the list is the library's, the effect paints from it, and the
  // file is one Kdenlive reads like its own.
  EXPECT_EQ(EffectFlags(),
            std::make_pair(std::string("ABC;XYZ;QQ;FF"), std::string("Alpha,Xylo  Zed,O'Neil \u2028<&>,Max   ")));
  std::unique_ptr<Element> effect = LoadXml(Effect());
  ASSERT_TRUE(effect);
  for (const Element* p : effect->All("parameter")) {
    if (p->Attribute("name") == "library") {
      // A list of the one folder: Kdenlive saves a list's text as it is.
      EXPECT_EQ(p->Attribute("default"), library);
      EXPECT_EQ(p->Attribute("paramlist"), library);
    }
    if (p->Attribute("name") == "flag") {
      EXPECT_EQ(p->Attribute("default"), "ABC") << "a flag of the list";
    }
  }
  ExpectShapedLikeKdenlivesEffects(Effect(), "list");
  ProgramRun lint = RunProgram({"xmllint", "--noout", Effect()});
  EXPECT_EQ(lint.code, 0) << lint.err;

  // Shotcut: a filter folder of its own, every file passing qmllint.
  EXPECT_NE(Text(Filter() + "/flags.js")
                .find("var ids = ['ABC', 'XYZ', 'QQ', 'A;B', 'FF'];\nvar names = ['Alpha', 'Xylo, Zed', "
                      "'O\\'Neil\\x01\\u2028<&>', 'Semi', 'Max\uFFFF'];"),
            std::string::npos)
      << Text(Filter() + "/flags.js");
  EXPECT_NE(Text(Filter() + "/params.js").find("'library': '" + library + "'"), std::string::npos);
  EXPECT_NE(Text(Filter() + "/meta.qml").find("objectName: 'vokflagLibrary'"), std::string::npos);
  for (const char* file : {"meta.qml", "ui.qml", "vui.qml", "flags.js", "params.js"}) {
    ProgramOptions merged;
    merged.errIntoOut = true;
    ProgramRun qml = RunProgram({"qmllint", Filter() + "/" + file}, merged);
    EXPECT_EQ(qml.code, 0) << file << "\n" << qml.out;
  }

  run = Vokflag({"editors", "status"});
  EXPECT_EQ(run.out, "Kdenlive\t" + Data() + "/kdenlive/effects\t" + library + "\nShotcut\t" + Filter() + "\t" +
                         library + "\n");
}

// A change to the library reaches both lists with no other step.
TEST_F(EditorsInstall, LibraryCommandsKeepTheListsUpToDate) {
  const std::string library = MakeLibrary("club", {{"ABC", "Alpha"}});
  ASSERT_EQ(Vokflag({"editors", "install", "--library", library}).code, 0);
  AddFlag(library, "NEW", "Newcomer");
  EXPECT_EQ(EffectFlags().first, "ABC;NEW");
  EXPECT_NE(Text(Filter() + "/flags.js").find("var ids = ['ABC', 'NEW'];"), std::string::npos);

  ProgramRun run = Vokflag({"library", "rename", "NEW", "--id", "REN", "--english", "Renamed", "--library", library});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(EffectFlags(), std::make_pair(std::string("ABC;REN"), std::string("Alpha,Renamed")));
  run = Vokflag({"library", "delete", "ABC", "--yes", "--library", library});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(EffectFlags().first, "REN");
  EXPECT_NE(Text(Filter() + "/flags.js").find("var ids = ['REN'];"), std::string::npos);
}

// Files made for one library stay as they are when another one changes; a
// library never installed writes nothing at all.
TEST_F(EditorsInstall, OtherLibrariesLeaveTheFilesAlone) {
  const std::string other = MakeLibrary("other", {{"OTH", "Other"}});
  EXPECT_FALSE(fs::exists(Data())) << "nothing is written before an install";
  const std::string library = MakeLibrary("club", {{"ABC", "Alpha"}});
  ASSERT_EQ(Vokflag({"editors", "install", "--library", library}).code, 0);
  const std::string effect = Text(Effect()), flags = Text(Filter() + "/flags.js");
  AddFlag(other, "TWO", "Second");
  EXPECT_EQ(Text(Effect()), effect);
  EXPECT_EQ(Text(Filter() + "/flags.js"), flags);
}

// A link planted in the editors' folders is never followed: install and
// refresh refuse it, and what it points to stays as it was.
TEST_F(EditorsInstall, PlantedLinksAreNotFollowed) {
  struct Case {
    const char* label;
    bool installFirst;  // planted after an install, met by the refresh of library add
    bool folder;        // a link to a folder, else to a file
    std::string planted;  // below the data folder
  } cases[] = {
      {"the effect file", false, false, "kdenlive/effects/frei0r_vokflag.xml"},
      {"Shotcut's folder", false, true, "Meltytech/Shotcut/extensions/filters/vokflag_library"},
      {"a Shotcut file at refresh", true, false, "Meltytech/Shotcut/extensions/filters/vokflag_library/flags.js"},
  };
  const std::string library = MakeLibrary("club", {{"ABC", "Alpha"}});
  const std::string victim = m_dir.File("victim");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Data());
    fs::remove_all(victim);
    if (c.installFirst) {
      ASSERT_EQ(Vokflag({"editors", "install", "--library", library}).code, 0);
    }
    const std::string planted = Data() + "/" + c.planted;
    fs::create_directories(fs::path(planted).parent_path());
    fs::remove(planted);
    if (c.folder) {
      fs::create_directory(victim);
      fs::create_directory_symlink(victim, planted);
    } else {
      WriteFileText(victim, "someone else's file\n");
      fs::create_symlink(victim, planted);
    }
    ProgramRun run;
    if (c.installFirst) {
      fs::copy_file(std::string(VOK_SAMPLE_LIBRARY) + "/Sub1/CHN.png", m_dir.File("x.png"));
      run = Vokflag({"library", "add", m_dir.File("x.png"), "--id", "NEW", "--library", library});
      EXPECT_EQ(run.code, 0) << "the library's change is made: " << run.err;
      EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
    } else {
      run = Vokflag({"editors", "install", "--library", library});
      EXPECT_EQ(run.code, 1) << run.err;
    }
    EXPECT_NE(run.err.find(planted), std::string::npos) << "names the link: " << run.err;
    EXPECT_TRUE(fs::is_symlink(planted)) << "left as it is";
    if (c.folder)
      EXPECT_TRUE(fs::is_empty(victim));
    else
      EXPECT_EQ(Text(victim), "someone else's file\n");
  }
}

// The files go where the editors look: $XDG_DATA_HOME when it is an absolute
// folder, else ~/.local/share; a folder that cannot be written is said so.
TEST_F(EditorsInstall, FollowsXdgDataHomeAndSaysWhenItCannotWrite) {
  const std::string library = MakeLibrary("club", {{"ABC", "Alpha"}});
  struct Case {
    const char* label;
    const char* xdg;  // null: unset
    std::string root;
  } cases[] = {
      {"XDG_DATA_HOME", "xdg", m_dir.File("xdg")},
      {"unset", nullptr, m_dir.File("home/.local/share")},
      {"relative, so ignored", "relative/share", m_dir.File("home/.local/share")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProgramOptions env;
    env.set = {{"XDG_CONFIG_HOME", m_dir.File("config")}, {"HOME", m_dir.File("home")}};
    if (c.xdg) env.set.push_back({"XDG_DATA_HOME", c.xdg[0] == 'x' ? m_dir.File(c.xdg) : c.xdg});
    if (!c.xdg) env.unset = {"XDG_DATA_HOME"};
    env.folder = m_dir.Path();
    ProgramRun run = RunProgram({VOK_PROGRAM_FILE, "editors", "install", "--library", library}, env);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(c.root + "/kdenlive/effects/frei0r_vokflag.xml"));
    EXPECT_TRUE(fs::is_regular_file(c.root + "/Meltytech/Shotcut/extensions/filters/vokflag_library/meta.qml"));
  }
  EXPECT_FALSE(fs::exists(m_dir.File("relative")));

  // A library whose path the files' text cannot hold is refused whole: a
  // control character, an encoded surrogate, U+FFFF, an overlong form.
  ProgramRun refused;
  for (const char* name : {"bad\x01name", "bad\xed\xa0\x80name", "bad\xef\xbf\xbfname", "bad\xe0\x80\xafname"}) {
    const std::string unnamable = MakeLibrary(name, {});
    refused = Vokflag({"editors", "install", "--library", unnamable});
    EXPECT_EQ(refused.code, 1) << refused.err;
    EXPECT_NE(refused.err.find("is not UTF-8 text without control characters"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(Data())) << "nothing written";
  }
  // Nor can Kdenlive's lists hold a semicolon.
  const std::string split = MakeLibrary("club;two", {});
  refused = Vokflag({"editors", "install", "--library", split});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("holds a semicolon"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(Data())) << "nothing written";

  // A data folder that is a file cannot hold the editors' folders.
  WriteFileText(Data(), "not a folder\n");
  ProgramRun run = Vokflag({"editors", "install", "--library", library});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("vokflag: editors install: the folder " + Data() + "/kdenlive/effects cannot be made"),
            std::string::npos)
      << run.err;
}

// Uninstall takes away our files only; the editors then show the installed
// effect and filter again.
TEST_F(EditorsInstall, UninstallRemovesOnlyOurFiles) {
  const std::string library = MakeLibrary("club", {{"ABC", "Alpha"}});
  const std::string own = Data() + "/kdenlive/effects/my_custom.xml";
  WriteFileText(own, "<effect/>\n");
  ASSERT_EQ(Vokflag({"editors", "install", "--library", library}).code, 0);
  ProgramRun run = Vokflag({"editors", "uninstall"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(fs::exists(Effect()));
  EXPECT_FALSE(fs::exists(Data() + "/kdenlive/effects/frei0r_vokflag.library"));
  EXPECT_FALSE(fs::exists(Filter()));
  EXPECT_EQ(Text(own), "<effect/>\n");
  run = Vokflag({"editors", "status"});
  EXPECT_EQ(run.out, "Kdenlive\t" + Data() + "/kdenlive/effects\tnot installed\nShotcut\t" + Filter() +
                         "\tnot installed\n");
  // With nothing installed, the library's commands write nothing.
  AddFlag(library, "NEW", "Newcomer");
  EXPECT_FALSE(fs::exists(Effect()));
}

}  // namespace
