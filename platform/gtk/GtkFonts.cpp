#include "platform/gtk/GtkFonts.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <map>

namespace {
// Templates name the faces of another system. Where fontconfig has no
// match of its own, these families stand in; the CJK ones come with
// fonts-noto-cjk, and each carries Latin letters too.
const std::map<std::u16string, const char*>& Substitutes() {
  static const auto* table = new std::map<std::u16string, const char*>{
      {u"宋体", "Noto Serif CJK SC"},      {u"SimSun", "Noto Serif CJK SC"},
      {u"新細明體", "Noto Serif CJK TC"},  {u"PMingLiU", "Noto Serif CJK TC"},
      {u"MS Shell Dlg", "Noto Sans CJK TC"}, {u"MS Shell Dlg 2", "Noto Sans CJK TC"},
  };
  return *table;
}

double PixelsOf(double points) { return points * 96.0 / 72.0; }

// CSS strings are quoted; a face with a quote or a backslash is not one a
// template would carry, and is dropped rather than escaped.
std::string CssFamily(const std::string& family) {
  for (char c : family)
    if (c == '"' || c == '\\') return "sans-serif";
  return "\"" + family + "\"";
}
}  // namespace

std::string VokFontFamily(const CString& face) {
  auto it = Substitutes().find(std::u16string(face.GetString()));
  if (it != Substitutes().end()) return it->second;
  std::string utf8 = face.ToUtf8();
  return utf8.empty() ? "Sans" : utf8;
}

PangoFontDescription* VokFontDescription(const CString& face, double points) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, VokFontFamily(face).c_str());
  pango_font_description_set_absolute_size(d, PixelsOf(points) * PANGO_SCALE);
  return d;
}

CSize VokMeasureBaseUnits(const CString& face, int points) {
  if (points <= 0) points = 8;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* d = VokFontDescription(face, points);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, d);
  pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, d, nullptr);
  int cy = 0;
  if (metrics) {
    cy = static_cast<int>(std::ceil(
        static_cast<double>(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
        PANGO_SCALE));
    pango_font_metrics_unref(metrics);
  }
  g_object_unref(layout);
  pango_font_description_free(d);
  g_object_unref(context);
  if (width <= 0 || cy <= 0) return CSize(0, 0);
  // The system's rounding of the average width over 26 letter pairs.
  return CSize((width / 26 + 1) / 2, cy);
}

void VokStyleDialogFont(const std::string& cssClass, const CString& face, int points) {
  static std::map<std::string, std::string>* rules = new std::map<std::string, std::string>;  // lives until exit
  static GtkCssProvider* provider = nullptr;
  char size[32];
  g_snprintf(size, sizeof size, "%.2fpx", PixelsOf(points <= 0 ? 8 : points));
  (*rules)[cssClass] = "." + cssClass + ", ." + cssClass + " * { font-family: " + CssFamily(VokFontFamily(face)) +
                       "; font-size: " + size + "; }\n";
  // Controls keep to their template rectangles: the theme's paddings and
  // minimum sizes would make them larger than the template allows.
  std::string css =
      "button { padding: 0 4px; min-height: 0; min-width: 0; }\n"
      "entry { padding: 0 3px; min-height: 0; min-width: 0; }\n"
      "radiobutton, checkbutton { padding: 0; min-height: 0; }\n"
      "radiobutton radio, checkbutton check { margin: 0 4px 0 0; min-width: 12px; min-height: 12px; }\n"
      "frame > border { margin: 0; }\n"
      "label { padding: 0; }\n";
  for (const auto& [name, rule] : *rules) css += rule;
  if (!provider) {
    provider = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
}
