// The screen's own dialogs: message boxes as GTK message dialogs, with the
// module's texts, and the file chooser with the filter the host gives.
#include <fnmatch.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/gtk/GtkScreen.h"

namespace {
struct Button {
  int response;
  int result;
};

std::vector<Button> ButtonsFor(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{GTK_RESPONSE_OK, IDOK}, {GTK_RESPONSE_CANCEL, IDCANCEL}};
    case MB_YESNO: return {{GTK_RESPONSE_YES, IDYES}, {GTK_RESPONSE_NO, IDNO}};
    case MB_YESNOCANCEL: return {{GTK_RESPONSE_YES, IDYES}, {GTK_RESPONSE_NO, IDNO}, {GTK_RESPONSE_CANCEL, IDCANCEL}};
    default: return {{GTK_RESPONSE_OK, IDOK}};
  }
}

// The buttons speak the language of the module's texts, as the system's
// message boxes do in a Chinese system.
const char* ButtonLabel(int result) {
  const WORD language = AfxGetResourceLanguage();
  const bool simplified = language == LANG_ID_CHINESE_SIMPLIFIED, traditional = language == LANG_ID_CHINESE_TRADITIONAL;
  switch (result) {
    case IDYES: return simplified || traditional ? "是(_Y)" : "_Yes";
    case IDNO: return simplified || traditional ? "否(_N)" : "_No";
    case IDCANCEL: return simplified || traditional ? "取消" : "_Cancel";
    default: return simplified ? "确定" : traditional ? "確定" : "_OK";
  }
}

const char* IconFor(UINT style) {
  switch (style & 0xF0u) {
    case MB_ICONHAND: return "dialog-error";
    case MB_ICONQUESTION: return "dialog-question";
    case MB_ICONEXCLAMATION: return "dialog-warning";
    case MB_ICONASTERISK: return "dialog-information";
    default: return nullptr;
  }
}

GtkMessageType TypeFor(UINT style) {
  switch (style & 0xF0u) {
    case MB_ICONHAND: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONEXCLAMATION: return GTK_MESSAGE_WARNING;
    case MB_ICONASTERISK: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// Patterns of the filter match names ignoring case, as the system's file
// dialogs do.
gboolean MatchesPatterns(const GtkFileFilterInfo* info, gpointer data) {
  const auto* patterns = static_cast<const std::vector<std::string>*>(data);
  if (!info->display_name) return FALSE;
  for (const std::string& p : *patterns)
    if (fnmatch(p.c_str(), info->display_name, FNM_CASEFOLD) == 0) return TRUE;
  return FALSE;
}

void FreePatterns(gpointer data) { delete static_cast<std::vector<std::string>*>(data); }

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == by) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// GTK 3's location field (Ctrl+L) completes a name inline from an idle that
// runs before the folder it names has been read, when its completion has no
// list yet; the toolkit's assertion then prints a critical line for each key
// typed meanwhile (a plain GTK program prints them too). The field keeps its
// popup of matches; only the inline part is kept off.
void KeepInlineCompletionOff(GObject* completion, GParamSpec*, gpointer) {
  GtkEntryCompletion* c = GTK_ENTRY_COMPLETION(completion);
  if (gtk_entry_completion_get_inline_completion(c)) gtk_entry_completion_set_inline_completion(c, FALSE);
}

// The location field is made when it is first asked for, and takes the
// focus then: its completion is found there.
void OnFocusMoved(GtkWindow*, GtkWidget* widget, gpointer) {
  if (!widget || !GTK_IS_ENTRY(widget)) return;
  GtkEntryCompletion* c = gtk_entry_get_completion(GTK_ENTRY(widget));
  if (!c || g_object_get_data(G_OBJECT(c), "vok-no-inline")) return;
  g_object_set_data(G_OBJECT(c), "vok-no-inline", GINT_TO_POINTER(1));
  g_signal_connect(c, "notify::inline-completion", G_CALLBACK(KeepInlineCompletionOff), nullptr);
  KeepInlineCompletionOff(G_OBJECT(c), nullptr, nullptr);
}

// "Pictures (*.png;*.jpg)|*.png;*.jpg|All Files (*.*)|*.*||": pairs of a
// name and its patterns; "*.*" stands for every file.
void AddFilters(GtkFileChooser* chooser, const CString& filter) {
  std::vector<std::string> parts = Split(filter.ToUtf8(), '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    auto* patterns = new std::vector<std::string>;
    for (const std::string& p : Split(parts[i + 1], ';'))
      if (!p.empty()) patterns->push_back(p == "*.*" ? "*" : p);
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, parts[i].c_str());
    gtk_file_filter_add_custom(f, GTK_FILE_FILTER_DISPLAY_NAME, MatchesPatterns, patterns, FreePatterns);
    gtk_file_chooser_add_filter(chooser, f);
  }
}
}  // namespace

int CGtkScreen::ShowMessage(const AFX_MESSAGE_REQUEST& request) {
  std::vector<Button> buttons = ButtonsFor(request.style);
  GtkWidget* d = gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, TypeFor(request.style), GTK_BUTTONS_NONE,
                                        "%s", request.text.ToUtf8().c_str());
  gtk_window_set_title(GTK_WINDOW(d), request.caption.ToUtf8().c_str());
  VokTakeKeyboardWhenShown(d);
  for (const Button& b : buttons) gtk_dialog_add_button(GTK_DIALOG(d), ButtonLabel(b.result), b.response);
  // The style's icon beside the text, as the system's boxes show it; GTK 3
  // keeps the call that places it only as deprecated.
  if (const char* icon = IconFor(request.style)) {
    GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_widget_show(image);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(d), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // The first button is the default, as in the system's message boxes.
  gtk_dialog_set_default_response(GTK_DIALOG(d), buttons.front().response);
  int response = gtk_dialog_run(GTK_DIALOG(d));
  gtk_widget_destroy(d);
  TakeFocusBack();
  for (const Button& b : buttons)
    if (b.response == response) return b.result;
  // Closed from its frame: the answer that changes nothing.
  return AfxSafeAnswer(request.style);
}

BOOL CGtkScreen::ChooseFile(AFX_FILE_REQUEST& request) {
  const WORD language = AfxGetResourceLanguage();
  const char* open = language == LANG_ID_CHINESE_SIMPLIFIED    ? "打开(_O)"
                     : language == LANG_ID_CHINESE_TRADITIONAL ? "開啟(_O)"
                                                               : "_Open";
  GtkWidget* d = gtk_file_chooser_dialog_new(request.title.ToUtf8().c_str(), ActiveWindow(),
                                             GTK_FILE_CHOOSER_ACTION_OPEN, ButtonLabel(IDCANCEL), GTK_RESPONSE_CANCEL,
                                             open, GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
  VokTakeKeyboardWhenShown(d);
  g_signal_connect(d, "set-focus", G_CALLBACK(OnFocusMoved), nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
  AddFilters(chooser, request.filter);
  // The chooser starts at the current picture when it is a file there is,
  // else in its folder when that exists, else in the working folder, as
  // the system's file dialogs do.
  if (gchar* here = g_get_current_dir()) {
    gtk_file_chooser_set_current_folder(chooser, here);
    g_free(here);
  }
  if (!request.path.IsEmpty()) {
    std::string path = AfxOsPath(request.path);
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
      gtk_file_chooser_set_filename(chooser, path.c_str());
    } else {
      gchar* folder = g_path_get_dirname(path.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR) && g_path_is_absolute(folder))
        gtk_file_chooser_set_current_folder(chooser, folder);
      g_free(folder);
    }
  }
  BOOL chosen = FALSE;
  if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(chooser)) {
      request.path = AfxPathFromOs(file);
      chosen = TRUE;
      g_free(file);
    }
  }
  gtk_widget_destroy(d);
  TakeFocusBack();
  return chosen;
}
