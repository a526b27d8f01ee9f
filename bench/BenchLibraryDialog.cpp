// BM_LibraryDialog: the flag parameters dialog over a category of many
// entries, worked by a scripted person: it opens on the last entry, a search
// moves the selection to the middle one and the dialog is cancelled. The
// dialog's work over the category should grow with the entries, not with
// their square:
//   search_20000  reports vs_5000, its time over search_5000's (linear is 4;
//                 the goal is at most 5), both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/RenderTiming.h"
#include "flag/VokFlagObj.h"
#include "platform/ScriptedPerson.h"
#include "tests/support/LibraryTestAccess.h"
#include "ui/ModuleResources.h"
#include "ui/VokFlagDlg.h"

namespace {
// An open library (no folder: the search needs no picture) with n entries in
// category 0, "F00000" on; entry i has the English name "Name i".
void FillLibrary(int n) {
  VokFlagLibraryTestAccess::Clear();
  VokFlagLibraryTestAccess::SetOpen(TRUE, CString(u"/nonexistent-vokflag-bench"));
  for (int i = 0; i < n; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "F%05d", i);
    CVokFlagIndexObj* e = VokFlagLibraryTestAccess::Add(0, CString::FromUtf8(id), CString::FromUtf8(std::string(id) + ".bmp"));
    e->EngName = CString::FromUtf8("Name " + std::to_string(i));
  }
}

// One run of the dialog: opens on the last entry, searches the middle one by
// its identifier, cancels. Gives the selection the search left, or -1.
int RunSearch(int n) {
  CurCategory = 0;
  CScriptedPerson person;
  CPersonScope scope{&person};
  char id[16];
  std::snprintf(id, sizeof id, "F%05d", n / 2);
  int selected = -1;
  person.Type(IDC_SEARCH_TEXT, CString::FromUtf8(id));
  person.Look([&](CDialog& d) { selected = static_cast<CVokFlagDlg&>(d).FlagList.GetCurSel(); });
  person.PressCancel();
  char last[16];
  std::snprintf(last, sizeof last, "F%05d", n - 1);
  CVokFlagObj flag;
  flag.SrcMode = FLAG_SRC_LIBRARY;
  flag.SrcLibID = CString::FromUtf8(last);
  flag.Edit(nullptr);
  return person.Problems().empty() && selected == n / 2 ? selected : -1;
}

double SearchSeconds(int n) {
  FillLibrary(n);
  return BestSeconds([&] { RunSearch(n); }, 20);
}

void BM_LibraryDialog(benchmark::State& state, int n) {
  FillLibrary(n);
  if (RunSearch(n) < 0) {
    state.SkipWithError("the scripted dialog did not run");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunSearch(n));
  if (n == 20000) state.counters["vs_5000"] = SearchSeconds(20000) / SearchSeconds(5000);
  VokFlagLibraryTestAccess::Clear();
}
}  // namespace

BENCHMARK_CAPTURE(BM_LibraryDialog, search_5000, 5000)->Name("BM_LibraryDialog/search_5000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryDialog, search_20000, 20000)->Name("BM_LibraryDialog/search_20000")->Unit(benchmark::kMillisecond);
