// Fonts on the GTK screen: the faces of the templates and of the host's
// GUI font matched to installed ones, their real metrics as dialog base
// units, and the style sheet that gives each dialog its template's font.
#pragma once

#include <pango/pango.h>

#include <string>

#include "platform/CString.h"
#include "platform/Geometry.h"

// The installed family that stands for a face named by a template or a
// font of the host ("宋体" is a CJK serif, "MS Shell Dlg" the dialog sans).
std::string VokFontFamily(const CString& face);
// A description of that face at a size in points, at 96 pixels per inch.
// The caller frees it with pango_font_description_free.
PangoFontDescription* VokFontDescription(const CString& face, double points);
// The base units of the face at that size: the average width of the
// letters A to Z and a to z and the height of the font, as the system
// measures them; (0, 0) when the font cannot be measured.
CSize VokMeasureBaseUnits(const CString& face, int points);
// Gives the widgets under the style class the face and size.
void VokStyleDialogFont(const std::string& cssClass, const CString& face, int points);
