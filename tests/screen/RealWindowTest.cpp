// The flags dialog in real windows under Xvfb, worked by mouse and keyboard
// alone (X input events, as a person's devices make them): the operator who
// keeps a library adds, searches, renames and deletes flags, switches the
// category and the view and picks a picture; a held Space presses a button
// once; the integrator's document is edited with OK and with Cancel; the
// Chinese templates open. The screen
// is read back as X shows it: the window tree the driver writes, the X
// windows' sizes and the pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/screen/Program.h"
#include "tests/screen/XScreen.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace fs = std::filesystem;

namespace {
constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr int kCellHeight = 48;   // both views of the list

int MulDivRound(int a, int b, int c) { return (a * b + c / 2) / c; }

// Entries of one category of a library, as vokflag library list gives them.
std::vector<std::string> Entries(const std::string& library, int category) {
  std::vector<std::string> ids;
  std::istringstream in(RunProgram({VOK_PROGRAM_FILE, "library", "list", "--library", library}).out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    if (f.size() >= 3 && f[0] == std::to_string(category)) ids.push_back(f[2]);
  }
  return ids;
}

CPoint Moved(CPoint p, int dx, int dy) { return CPoint(p.x + dx, p.y + dy); }

bool Has(const std::vector<std::string>& v, const std::string& x) { return std::find(v.begin(), v.end(), x) != v.end(); }

bool Near(unsigned got, unsigned want) {
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > 40) return false;
  }
  return true;
}

class RealWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!x.Started()) GTEST_SKIP() << "no X server can be started (" << x.Why() << "); the real-window tests need Xvfb";
    library = dir.File("lib");
    fs::copy(VOK_SAMPLE_LIBRARY, library, fs::copy_options::recursive);
    pictures = dir.File("pictures");
    WriteFileBytes(pictures + "/red.bmp", MakeTinyBmp(64, 48, kRed));
    WriteFileBytes(pictures + "/blue.bmp", MakeTinyBmp(64, 48, kBlue));
    fs::create_directories(dir.File("home"));
  }
  void TearDown() override {
    ExpectToolkitQuiet();
    if (HasFailure() && x.Started()) {
      // What the screen showed, beside the test's other output.
      const std::string shot = std::string("screen-failure-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
      if (x.SavePng(shot)) std::fprintf(stderr, "the screen at the failure: %s\n", shot.c_str());
      std::fprintf(stderr, "output of the program:\n%s\n", ReadText(dir.File("output.txt")).c_str());
    }
  }

  static std::string ReadText(const std::string& path) {
    std::vector<unsigned char> b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
  }

  // The toolkit (GTK, GDK, GLib, Pango) says on stderr when it is used
  // wrongly or fails: a run of the program prints no such line.
  void ExpectToolkitQuiet() {
    std::istringstream out(ReadText(dir.File("output.txt")));
    for (std::string line; std::getline(out, line);)
      EXPECT_TRUE(line.find("-CRITICAL **") == std::string::npos && line.find("-WARNING **") == std::string::npos)
          << "the toolkit complained: " << line;
  }

  void Start(const std::vector<std::string>& args, const std::string& language = "1033") {
    // The output of the program before this one is read before it goes.
    if (program) ExpectToolkitQuiet();
    // The tree a program before this one left shows nothing of this one.
    fs::remove(dir.File("tree.txt"));
    std::vector<std::string> argv = {VOK_PROGRAM_FILE};
    argv.insert(argv.end(), args.begin(), args.end());
    program = std::make_unique<Program>(
        argv,
        std::vector<std::string>{"DISPLAY=" + x.DisplayName(), "VOK_SCREEN_TREE=" + dir.File("tree.txt"),
                                 "VOK_LANGUAGE=" + language, "HOME=" + dir.File("home"), "GSETTINGS_BACKEND=memory",
                                 "NO_AT_BRIDGE=1",
                                 // In a sanitizer build: the toolkit's own allocations live until exit.
                                 std::string("LSAN_OPTIONS=suppressions=") + VOK_SOURCE_DIR + "/tools/lsan-suppressions"},
        pictures, dir.File("output.txt"));
  }

  std::vector<ShownDialog> Shown() { return ReadScreenTree(dir.File("tree.txt")); }
  // The innermost dialog shown, when its caption is that one and X shows it.
  std::optional<ShownDialog> Innermost(const std::string& caption) {
    std::vector<ShownDialog> shown = Shown();
    if (shown.empty() || shown.back().caption != caption || !shown.back().xid) return std::nullopt;
    if (x.Size(shown.back().xid) != shown.back().client) return std::nullopt;
    // Keys go where the focus is; a dialog that has not taken it yet would
    // let them fall on the one below.
    if (!x.HasFocus(shown.back().xid)) return std::nullopt;
    return shown.back();
  }
  ShownDialog WaitDialog(const std::string& caption) {
    std::optional<ShownDialog> d;
    bool shown = WaitFor([&] { return (d = Innermost(caption)).has_value(); });
    EXPECT_TRUE(shown) << "no dialog \"" << caption << "\" came up";
    return d.value_or(ShownDialog());
  }
  // In the file chooser, which starts in the working folder: the location
  // field, the file's name, Enter.
  void ChooseInChooser(const std::string& file) {
    x.Key("ctrl+l");
    x.Type(file);
    x.Key("Return");
  }
  // A control's state as the driver last wrote it.
  ShownControl Now(unsigned id) {
    std::vector<ShownDialog> shown = Shown();
    const ShownControl* c = shown.empty() ? nullptr : shown.back().Control(id);
    return c ? *c : ShownControl();
  }
  CPoint OnScreen(const ShownDialog& d, CPoint client) {
    CPoint o = x.Origin(d.xid);
    return CPoint(o.x + client.x, o.y + client.y);
  }
  CPoint Centre(const ShownDialog& d, unsigned id) {
    const ShownControl* c = d.Control(id);
    EXPECT_TRUE(c) << "no control " << id;
    return OnScreen(d, c ? c->rect.CenterPoint() : CPoint());
  }
  // The middle of the icon column of a cell of the list in row view.
  CPoint RowIcon(const ShownDialog& d, int index) {
    ShownControl list = Now(1024);
    return OnScreen(d, CPoint(list.rect.left + 10, list.rect.top + index * kCellHeight - list.scrollPos + kCellHeight / 2));
  }

  XScreen x;
  TempDir dir;
  std::string library, pictures;
  std::unique_ptr<Program> program;
};

TEST_F(RealWindowTest, TheOperatorKeepsTheLibraryWithMouseAndKeyboard) {
  const std::vector<std::string> countries = Entries(library, 0), organizations = Entries(library, 1);
  ASSERT_TRUE(Has(countries, "FRA"));
  ASSERT_FALSE(organizations.empty());
  Start({"library", "edit", "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  ASSERT_TRUE(d.xid);

  // The dialog at its template size, in units of the template font's real
  // metrics, its list where the placeholder was.
  ASSERT_GT(d.units.cx, 0);
  EXPECT_EQ(d.client, CSize(MulDivRound(358, d.units.cx, 4), MulDivRound(276, d.units.cy, 8)));
  const ShownControl* list = d.Control(1024);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->rect.left, MulDivRound(4, d.units.cx, 4));
  EXPECT_EQ(list->rect.Width(), MulDivRound(346, d.units.cx, 4));
  EXPECT_EQ(list->className, "VokAquaList");

  // Add: the button, the file chooser, the name dialog.
  x.Click(Centre(d, 1007));
  ASSERT_TRUE(x.PointInto("Select Picture File")) << "no file chooser";
  ChooseInChooser("red.bmp");
  ShownDialog name = WaitDialog("Flag Name");
  ASSERT_TRUE(name.xid);
  x.Move(OnScreen(name, CPoint(name.client.cx / 2, 2)));
  x.Type("ZZR");
  x.Key("Tab");
  x.Type("红地");
  x.Key("Tab");
  x.Type("Red Land");
  // What was typed, Chinese included, is in the fields.
  EXPECT_TRUE(WaitFor([&] { return Now(1018).text == "红地" && Now(1020).text == "Red Land"; }))
      << Now(1018).text << " / " << Now(1020).text;
  x.Key("Return");
  ASSERT_TRUE(WaitFor([&] { return Innermost("Flags Parameter").has_value(); })) << "the name dialog stayed";
  // The new flag is the last one, selected and scrolled into view: its
  // icon shows the picture's red where the row painter puts icons.
  const int added = static_cast<int>(countries.size());
  EXPECT_TRUE(WaitFor([&] { return Near(x.Pixel(RowIcon(d, added)), kRed); }))
      << "the added flag's icon is not red: " << std::hex << x.Pixel(RowIcon(d, added));
  // The cells above it show their own icons, not the new one's colour.
  EXPECT_FALSE(Near(x.Pixel(RowIcon(d, added - 1)), kRed));
  // The picture was copied into the category's folder at once.
  EXPECT_TRUE(fs::exists(library + "/Sub1/red.bmp"));

  // Search: typing in the search field selects FRA, which Rename then
  // shows; the identifier is typed over.
  x.Click(Centre(d, 1014));
  x.Type("FRA");
  x.Click(Centre(d, 1011));
  name = WaitDialog("Flag Name");
  ASSERT_TRUE(name.Control(1017));
  EXPECT_EQ(name.Control(1017)->text, "FRA");
  EXPECT_TRUE(name.Control(1017)->focus);
  x.Move(OnScreen(name, CPoint(name.client.cx / 2, 2)));
  x.Type("FRX");
  x.Key("Return");
  ASSERT_TRUE(WaitFor([&] { return Innermost("Flags Parameter").has_value(); })) << "the name dialog stayed";

  // Delete: the wheel scrolls the list down to the new flag, a click
  // selects it, and the question is answered Yes from the keyboard.
  x.Wheel(Centre(d, 1024), true, 30);
  ASSERT_TRUE(WaitFor([&] {
    ShownControl l = Now(1024);
    return l.scrollPos > 0 && l.scrollPos == l.scrollMax - l.scrollPage;
  })) << "the wheel did not scroll the list to its end";
  x.Click(Moved(RowIcon(d, added), 120, 0));
  x.Click(Centre(d, 1016));
  ASSERT_TRUE(x.PointInto("VokFlag")) << "no question before deleting";
  x.Key("Return");
  ASSERT_TRUE(WaitFor([&] { return !x.HasWindow("VokFlag"); }));
  // The list lost its last row: it scrolls one cell less far.
  EXPECT_TRUE(WaitFor([&] { return Now(1024).scrollMax == added * kCellHeight; }));

  // Category and view: the organizations in icon cells of 60 x 48.
  x.Click(Centre(d, 1023));
  ASSERT_TRUE(WaitFor([&] { return Now(1023).check == 1 && Now(1022).check == 0; }));
  x.Click(Centre(d, 1013));
  const int columns = std::max(1, list->rect.Width() / 60);
  const int rows = (static_cast<int>(organizations.size()) + columns - 1) / columns;
  EXPECT_TRUE(WaitFor([&] { return Now(1024).scrollMax == rows * kCellHeight; }))
      << "the list is not in icon view of the organizations: " << Now(1024).scrollMax;

  // The preview: the first click switches to a picture file, the second
  // opens the chooser, and the chosen picture shows.
  x.Click(Centre(d, 1009));
  ASSERT_TRUE(WaitFor([&] { return Now(1005).check == 1; })) << "the first click did not switch to a picture file";
  x.Click(Centre(d, 1009));
  ASSERT_TRUE(x.PointInto("Select Picture File")) << "no file chooser";
  ChooseInChooser("blue.bmp");
  EXPECT_TRUE(WaitFor([&] { return Now(1015).text == pictures + "/blue.bmp"; })) << Now(1015).text;
  EXPECT_TRUE(WaitFor([&] { return Near(x.Pixel(Centre(d, 1009)), kBlue); }))
      << "the preview does not show the picture: " << std::hex << x.Pixel(Centre(d, 1009));
  x.SavePng(dir.File("before-ok.png"));

  x.Click(Centre(d, IDOK));
  EXPECT_EQ(program->Wait(20), 0);

  // The index as written when the library closed, and the category folder.
  const std::vector<std::string> after = Entries(library, 0);
  EXPECT_TRUE(Has(after, "FRX"));
  EXPECT_FALSE(Has(after, "FRA"));
  EXPECT_FALSE(Has(after, "ZZR"));
  EXPECT_EQ(after.size(), countries.size());
  EXPECT_FALSE(fs::exists(library + "/Sub1/red.bmp"));   // deleted with its flag
  EXPECT_EQ(Entries(library, 1), organizations);
}

TEST_F(RealWindowTest, ALibraryFlagsPreviewComesFromTheLibraryNotTheWorkingFolder) {
  // A picture of the same name as JPN's where the program runs.
  WriteFileBytes(pictures + "/JPN.png", MakeTinyBmp(64, 48, kBlue));
  Start({"library", "edit", "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  ASSERT_TRUE(d.xid);
  // Taking JPN over gives the preview its bare name; the next search
  // shows it (the search shows the picture held before its match).
  x.Click(Moved(RowIcon(d, 1), 120, 0));
  x.Click(Centre(d, 1014));
  x.Type("F");
  EXPECT_TRUE(WaitFor([&] { return Now(1015).text == "JPN.png"; })) << Now(1015).text;
  const unsigned japanRed = 0xBC002D;   // the middle of the sample's JPN.png
  EXPECT_TRUE(WaitFor([&] { return Near(x.Pixel(Centre(d, 1009)), japanRed); }))
      << "the preview does not show the library's JPN.png: " << std::hex << x.Pixel(Centre(d, 1009));
  x.Key("Escape");
  EXPECT_EQ(program->Wait(20), 0);
}

TEST_F(RealWindowTest, TheListScrollsByItsScrollBar) {
  Start({"library", "edit", "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  ASSERT_TRUE(d.xid);
  ShownControl list = Now(1024);
  ASSERT_GT(list.scrollMax, list.scrollPage) << "the sample library fills more than the list";
  const unsigned before = x.Pixel(RowIcon(d, 0));
  // A click low in the bar's trough moves the view there.
  x.Click(OnScreen(d, CPoint(list.rect.right - 4, list.rect.bottom - 6)));
  EXPECT_TRUE(WaitFor([&] { return Now(1024).scrollPos > list.scrollPage / 2; })) << Now(1024).scrollPos;
  // The rows moved with it: the first row's icon is no longer where it was.
  EXPECT_TRUE(WaitFor([&] { return x.Pixel(OnScreen(d, CPoint(list.rect.left + 10, list.rect.top + 24))) != before; }));
  x.Click(Centre(d, IDCANCEL));
  EXPECT_EQ(program->Wait(20), 0);
}

TEST_F(RealWindowTest, TheListTakesTheKeyboard) {
  const int countries = static_cast<int>(Entries(library, 0).size());
  Start({"library", "edit", "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  ASSERT_TRUE(d.xid);
  EXPECT_TRUE(d.Control(1007)->focus);   // the first tab stop
  x.Move(OnScreen(d, CPoint(d.client.cx / 2, 2)));
  // Add, Delete, Rename, View, then the list.
  for (int i = 0; i < 4; ++i) x.Key("Tab");
  ASSERT_TRUE(WaitFor([&] { return Now(1024).focus; })) << "Tab did not reach the list";
  x.Key("End");
  // The last flag is selected and scrolled into view: its row stands on the
  // selection's blue.
  ASSERT_TRUE(WaitFor([&] {
    ShownControl l = Now(1024);
    return l.scrollPos > 0 && l.scrollPos == l.scrollMax - l.scrollPage;
  }));
  const unsigned selectionBlue = 0x5A8CD8;
  CPoint lastRow = Moved(RowIcon(d, countries - 1), 300, 0);
  EXPECT_TRUE(WaitFor([&] { return Near(x.Pixel(lastRow), selectionBlue); })) << std::hex << x.Pixel(lastRow);
  x.Key("Escape");
  EXPECT_EQ(program->Wait(20), 0);
}

TEST_F(RealWindowTest, AHeldSpacePressesTheFocusedButtonOnceWhenLetGo) {
  const int countries = static_cast<int>(Entries(library, 0).size());
  Start({"library", "edit", "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  ASSERT_TRUE(d.xid);
  // View switches the list between rows and icon cells of 60 x 48.
  const int columns = std::max(1, d.Control(1024)->rect.Width() / 60);
  const int rowView = countries * kCellHeight, iconView = (countries + columns - 1) / columns * kCellHeight;
  ASSERT_NE(rowView, iconView);
  x.Move(OnScreen(d, CPoint(d.client.cx / 2, 2)));
  // Add, Delete, Rename, then View.
  for (int i = 0; i < 3; ++i) x.Key("Tab");
  ASSERT_TRUE(WaitFor([&] { return Now(1013).focus; })) << "Tab did not reach View";
  ASSERT_EQ(Now(1024).scrollMax, rowView);
  auto held = [&] { return Now(1013).pushed; };

  // Held past the autorepeat's delay and pressed again while held: the
  // button shows held down and nothing is clicked until the key is let go.
  x.KeyDown("space");
  ASSERT_TRUE(WaitFor(held)) << "Space did not hold the button down";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  x.KeyDown("space");
  x.KeyDown("space");
  EXPECT_TRUE(held());
  EXPECT_EQ(Now(1024).scrollMax, rowView) << "View was clicked while Space was held";
  x.KeyUp("space");
  EXPECT_TRUE(WaitFor([&] { return !held() && Now(1024).scrollMax == iconView; }))
      << "letting Space go did not click View: " << Now(1024).scrollMax;

  // Held, then Tab moves the focus on: the press ends without a click.
  x.KeyDown("space");
  ASSERT_TRUE(WaitFor(held));
  x.Key("Tab");
  EXPECT_TRUE(WaitFor([&] { return !held() && Now(1024).focus; })) << "Tab did not end the press";
  x.KeyUp("space");
  x.Key("shift+Tab");
  ASSERT_TRUE(WaitFor([&] { return Now(1013).focus; }));
  // Every key before Shift+Tab has been taken: View was clicked once in
  // all, by the first release.
  EXPECT_EQ(Now(1024).scrollMax, iconView);

  // Held, then the keyboard goes to another program: the release will not
  // come, and the press ends without a click.
  x.KeyDown("space");
  ASSERT_TRUE(WaitFor(held));
  x.TakeKeyboardAway();
  EXPECT_TRUE(WaitFor([&] { return !held(); })) << "losing the keyboard did not end the press";
  x.KeyUp("space");
  EXPECT_EQ(Now(1024).scrollMax, iconView);
  x.Close(d.xid);
  EXPECT_EQ(program->Wait(20), 0);
}

TEST_F(RealWindowTest, DocumentEditSavesOnOKAndLeavesTheFileOnCancel) {
  const std::string doc = dir.File("doc.xml");
  ASSERT_EQ(RunProgram({VOK_PROGRAM_FILE, "doc", "new", "-o", doc, "--flag", "CHN"}).code, 0);
  const std::vector<unsigned char> before = ReadFileBytes(doc);

  // Cancel through the window manager's close button: not a byte changes.
  Start({"doc", "edit", doc, "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  x.Click(Centre(d, 1317));
  ASSERT_TRUE(WaitFor([&] { return Now(1317).check == 1; }));
  x.Close(d.xid);
  EXPECT_EQ(program->Wait(20), 0);
  EXPECT_EQ(ReadFileBytes(doc), before);

  // OK: the document is saved with the new map mode.
  Start({"doc", "edit", doc, "--library", library});
  d = WaitDialog("Flags Parameter");
  EXPECT_EQ(d.Control(1003)->check, 1);   // a library flag
  x.Click(Centre(d, 1317));
  ASSERT_TRUE(WaitFor([&] { return Now(1317).check == 1; }));
  x.Click(Centre(d, IDOK));
  EXPECT_EQ(program->Wait(20), 0);
  const std::string shown = RunProgram({VOK_PROGRAM_FILE, "doc", "show", doc, "--library", library}).out;
  EXPECT_NE(shown.find("MapMode     1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("SrcLibID    CHN"), std::string::npos) << shown;
}

TEST_F(RealWindowTest, OnTheScreenTheFlagsDialogIsCentredAndTheNameDialogOnIt) {
  // The window layer places a modal dialog as the system does (24 pixels
  // from its owner, or at (120, 90)); the screen driver centres the real
  // windows instead (docs/formats.md, "Dialog units").
  Start({"library", "edit", "--library", library});
  ShownDialog d = WaitDialog("Flags Parameter");
  ASSERT_TRUE(d.xid);
  auto centre = [&](const ShownDialog& w) {
    const CPoint o = x.Origin(w.xid);
    return CPoint(o.x + w.client.cx / 2, o.y + w.client.cy / 2);
  };
  auto near = [](CPoint a, CPoint b) { return std::abs(a.x - b.x) <= 16 && std::abs(a.y - b.y) <= 16; };
  EXPECT_TRUE(near(centre(d), CPoint(1280 / 2, 1024 / 2))) << centre(d).x << "," << centre(d).y;
  x.Click(Centre(d, 1014));
  x.Type("FRA");
  x.Click(Centre(d, 1011));
  ShownDialog name = WaitDialog("Flag Name");
  ASSERT_TRUE(name.xid);
  EXPECT_TRUE(near(centre(name), centre(d))) << centre(name).x << "," << centre(name).y;
  x.Move(OnScreen(name, CPoint(name.client.cx / 2, 2)));
  x.Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return Innermost("Flags Parameter").has_value(); }));
  x.Key("Escape");
  EXPECT_EQ(program->Wait(20), 0);
}

TEST_F(RealWindowTest, ADocumentThatCannotBeSavedIsRefusedBeforeAnyWindow) {
  // Edits made in the dialog would be lost after OK.
  const std::string doc = dir.File("doc.xml");
  ASSERT_EQ(RunProgram({VOK_PROGRAM_FILE, "doc", "new", "-o", doc, "--flag", "CHN"}).code, 0);
  fs::permissions(doc, fs::perms::owner_read);
  const std::vector<unsigned char> before = ReadFileBytes(doc);
  Start({"doc", "edit", doc, "--library", library});
  EXPECT_EQ(program->Wait(20), 1);
  EXPECT_TRUE(Shown().empty()) << "no dialog was shown";
  const std::string output = ReadText(dir.File("output.txt"));
  EXPECT_NE(output.find("read-only"), std::string::npos) << output;
  EXPECT_EQ(ReadFileBytes(doc), before);
}

TEST_F(RealWindowTest, TheChineseTemplatesOpenWithTheirCaptions) {
  struct Case { const char* language; const char* caption; int width; };
  const Case cases[] = {{"2052", "旗帜参数", 297}, {"1028", "旗幟參數", 297}};
  for (const Case& c : cases) {
    Start({"library", "edit", "--library", library}, c.language);
    ShownDialog d = WaitDialog(c.caption);
    EXPECT_EQ(d.client.cx, MulDivRound(c.width, d.units.cx, 4)) << c.language;
    ASSERT_TRUE(d.Control(1007)) << c.language;
    EXPECT_EQ(d.Control(1007)->text, "增加") << c.language;   // shown without "@p"
    if (std::string(c.language) == "2052") x.SavePng(dir.File("chinese.png"));
    x.Move(Centre(d, 1024));
    x.Key("Escape");
    EXPECT_EQ(program->Wait(20), 0) << c.language;
  }
}

TEST_F(RealWindowTest, TheChoosersCompletionPopupLeavesTheProgramIdle) {
  // Two names that the location field completes to, in a folder nobody else
  // writes to (GTK's completion re-sorts its list on every change of the
  // folder, which in a busy one costs the toolkit itself).
  WriteFileBytes(pictures + "/newa.bmp", MakeTinyBmp(4, 4, kRed));
  WriteFileBytes(pictures + "/newb.bmp", MakeTinyBmp(4, 4, kBlue));
  Start({"library", "edit", "--library", library}, "2052");
  ShownDialog d = WaitDialog("旗帜参数");
  ASSERT_TRUE(d.xid);
  x.Click(Centre(d, 1007));
  // The chooser speaks the dialogs' language.
  ASSERT_TRUE(x.PointInto("选择图片文件")) << "no file chooser with the Chinese title";
  const int windows = x.ShownWindowCount();
  x.Key("ctrl+l");
  // Names relative to the chooser's folder (the working folder), so that
  // the completion reads no folder but that quiet one. First a name in a
  // folder that is not there: GTK 3 completed it inline with no list to
  // complete from and asserted once for each key.
  x.Type("nothere/abc");
  x.Key("ctrl+a");
  x.Type("new");
  ASSERT_TRUE(WaitFor([&] { return x.ShownWindowCount() > windows; })) << "the completion popup did not open";
  // While it shows, the program waits for input: a few seconds of it cost
  // the processor a small part of that time (a loop that spins takes all).
  const double before = program->CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double used = program->CpuSeconds() - before;
  ASSERT_GE(before, 0);
  EXPECT_LT(used, 0.6) << "seconds of processor time in 3 seconds of an open popup";
  x.SavePng(dir.File("popup.png"));
  // Esc closes the popup, then the chooser, then the dialog.
  x.Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return x.ShownWindowCount() == windows; })) << "the popup stayed";
  x.Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return Innermost("旗帜参数").has_value(); })) << "the chooser stayed";
  x.Move(Centre(d, 1024));
  x.Key("Escape");
  EXPECT_EQ(program->Wait(20), 0);
}

TEST(NoDisplay, TheWindowCommandsSayWhatToUseInstead) {
  const std::vector<std::vector<std::string>> commands = {{"library", "edit"}, {"doc", "edit", "some.xml"}};
  for (const auto& command : commands) {
    std::vector<std::string> args = {VOK_PROGRAM_FILE};
    args.insert(args.end(), command.begin(), command.end());
    ProgramOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.errIntoOut = true;
    ProgramRun run = RunProgram(args, options);
    EXPECT_EQ(run.code, 1) << CommandLine(args);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("vokflag "), std::string::npos) << run.out;
  }
}

}  // namespace
