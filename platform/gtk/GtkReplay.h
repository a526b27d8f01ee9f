// Painting an owner-drawn window on the GTK screen: its recorded drawing
// (HWND__::drawing) replayed with cairo, texts set with Pango.
#pragma once

#include <cairo.h>

#include "platform/WindowSystem.h"

// Replays the window's drawing into cr, whose origin is the window's top
// left corner. Texts without a font of their own take the dialog's.
void VokReplayDrawing(cairo_t* cr, HWND hWnd, const CString& dialogFace, int dialogPoints);
