/*
 * Holds the one table of the flag's parameters and the lookups over it. A name leads to a row
 * through HostParamIndex, a text is checked against that row by HostParamAccepts, and the row's
 * toSettings function then stores the value in a FlagSettings; the box rows have no such function.
 * Choice texts are matched through SameHostName, both when they are checked and when ChoiceValue
 * turns them into numbers. The table is constant, and its row order has to agree with the
 * HostParamIndexes enum.
 */
#include "hostkit/HostParams.h"

#include <cstring>

#include "hostapi/VokTypes.h"
#include "hostkit/FitPicture.h"
#include "hostkit/FlagHost.h"

namespace vokhostkit {

namespace {
// FindHostChoice walks these names and reads kMixChoices at the same position, so both lists need
// the same entries in the same order. A name added only here would pair with the null name that
// ends the other list, and SameHostName would dereference it.
const char* const kMixNames[] = {"over", "under", "replace", nullptr};
// The values are what ChoiceValue returns and the mix row casts back to MIXMODE. The last entry's
// null name ends ChoiceValue's loop, so it has to stay last.
const HostChoice kMixChoices[] = {
    {"over", MIXMODE_OVER, "Flag over the video", nullptr},
    {"under", MIXMODE_UNDER, "Video over the flag", nullptr},
    {"replace", MIXMODE_REPLACE, "Flag replaces the video", nullptr},
    {nullptr, 0, nullptr, nullptr},
};
// "contain" stands first because the first entry is the default: the row's textDefault repeats it,
// and ChoiceValue falls back to the first entry of the matching choices. Reordering one list means
// reordering the other and checking that default.
const char* const kFitNames[] = {"contain", "stretch", nullptr};
const HostChoice kFitChoices[] = {
    {"contain", int(PictureFit::Contain), "Keep the picture's shape", "Fit.Contain"},
    {"stretch", int(PictureFit::Stretch), "Fill the box", "Fit.Stretch"},
    {nullptr, 0, nullptr, nullptr},
};

// GStreamer's box in pixels: well beyond any frame in use, and small enough
// that every sum of position and side stays inside 32 bits.
constexpr int kGstMaxPixels = 1 << 20;

// A choice's value by its name; the first choice's for any other text (the
// session lets no other text through).
int ChoiceValue(const HostChoice* choices, const std::string& text) {
  // The text "Under" fails on the first mix entry, matches the second whatever its letter case,
  // and gives MIXMODE_UNDER.
  for (const HostChoice* c = choices; c->name; ++c)
    if (SameHostName(c->name, text.c_str())) return c->value;
  return choices[0].value;
}

// The ranges are what a host offers; the flag takes any value a host passes
// (a box partly outside the frame). Editors show the box in per cent of the
// frame, from -100 % to 200 %, since it may stick out of the frame.
const HostParam kParams[] = {
    {.name = "flag", .type = HostParamType::Text, .help = "Identifier of the library flag to paint (such as CHN)",
     .textDefault = "CHN", .numberDefault = 0, .min = 0, .max = 0, .choices = nullptr, .choiceFacets = nullptr,
     .box = false,
     .toSettings = [](FlagSettings& s, double, const std::string& t) { s.flag = t; },
     .editor = {"Flag"}, .gst = {.nick = "Flag"},
     .obs = {.offered = true, .key = "FlagID", .help = true}},
    {.name = "wave", .type = HostParamType::Bool, .help = "Paint the flag as a waving cloth instead of flat",
     .textDefault = "", .numberDefault = 0, .min = 0, .max = 1, .choices = nullptr, .choiceFacets = nullptr,
     .box = false,
     .toSettings = [](FlagSettings& s, double n, const std::string&) { s.wave = n != 0; },
     .editor = {"Waving cloth"}, .gst = {.nick = "Wave"},
     .obs = {.offered = true, .key = "Wave", .help = true}},
    {.name = "left", .type = HostParamType::Number, .help = "Left edge of the flag, as a fraction of the frame width",
     .textDefault = "", .numberDefault = 0.05, .min = 0, .max = 1, .choices = nullptr, .choiceFacets = nullptr,
     .box = true,
     .toSettings = nullptr,
     .editor = {"Left", 100, -100, 200, "%", 1},
     .gst = {.name = "x", .nick = "X",
             .blurb = "Left edge of the flag's box, in pixels from the frame's left (negative: partly outside)",
             .pixels = true, .min = -kGstMaxPixels, .max = kGstMaxPixels, .pixelDefault = 0},
     .obs = {}},
    {.name = "top", .type = HostParamType::Number, .help = "Top edge of the flag, as a fraction of the frame height",
     .textDefault = "", .numberDefault = 0.05, .min = 0, .max = 1, .choices = nullptr, .choiceFacets = nullptr,
     .box = true,
     .toSettings = nullptr,
     .editor = {"Top", 100, -100, 200, "%", 1},
     .gst = {.name = "y", .nick = "Y",
             .blurb = "Top edge of the flag's box, in pixels from the frame's top (negative: partly outside)",
             .pixels = true, .min = -kGstMaxPixels, .max = kGstMaxPixels, .pixelDefault = 0},
     .obs = {}},
    // MLT's XML writer drops every property named width or height (the
    // profile's), so a saved Kdenlive or Shotcut project would lose the
    // box's size under those names: the frei0r names are box_width and
    // box_height, while GStreamer's properties and OBS's settings keys,
    // which saved pipelines and scene collections hold, stay width, height.
    {.name = "box_width", .type = HostParamType::Number, .help = "Width of the flag, as a fraction of the frame width",
     .textDefault = "", .numberDefault = 0.3, .min = 0, .max = 1, .choices = nullptr, .choiceFacets = nullptr,
     .box = true,
     .toSettings = nullptr,
     .editor = {"Width", 100, 0, 200, "%", 1},
     .gst = {.name = "width", .nick = "Width", .blurb = "Width of the flag's box in pixels (0: the frame's width)",
             .pixels = true, .min = 0, .max = kGstMaxPixels, .pixelDefault = 0},
     .obs = {.offered = true, .setting = "width", .key = "Width", .min = 1, .max = 8192, .sourceSide = true,
             .sideDefault = 640}},
    {.name = "box_height", .type = HostParamType::Number,
     .help = "Height of the flag, as a fraction of the frame height",
     .textDefault = "", .numberDefault = 0.3, .min = 0, .max = 1, .choices = nullptr, .choiceFacets = nullptr,
     .box = true,
     .toSettings = nullptr,
     .editor = {"Height", 100, 0, 200, "%", 1},
     .gst = {.name = "height", .nick = "Height", .blurb = "Height of the flag's box in pixels (0: the frame's height)",
             .pixels = true, .min = 0, .max = kGstMaxPixels, .pixelDefault = 0},
     .obs = {.offered = true, .setting = "height", .key = "Height", .min = 1, .max = 8192, .sourceSide = true,
             .sideDefault = 400}},
    {.name = "mix", .type = HostParamType::Choice, .help = "How the flag meets the frame: over, under or replace",
     .textDefault = "over", .numberDefault = 0, .min = 0, .max = 0, .choices = kMixNames,
     .choiceFacets = kMixChoices, .box = false,
     .toSettings = [](FlagSettings& s, double, const std::string& t) { s.mix = MIXMODE(ChoiceValue(kMixChoices, t)); },
     .editor = {"Mix"},
     .gst = {.nick = "Mix", .enumName = "GstVokFlagMix"}, .obs = {}},
    {.name = "picture", .type = HostParamType::File, .help = "A picture file to paint instead of the library flag",
     .textDefault = "", .numberDefault = 0, .min = 0, .max = 0, .choices = nullptr, .choiceFacets = nullptr,
     .box = false,
     .toSettings = [](FlagSettings& s, double, const std::string& t) { s.picture = t; },
     .editor = {"Picture file"}, .gst = {.nick = "Picture"},
     .obs = {.offered = true, .key = "Picture", .help = true}},
    {.name = "library", .type = HostParamType::Folder, .help = "A flag library folder to take the flag from",
     .textDefault = "", .numberDefault = 0, .min = 0, .max = 0, .choices = nullptr, .choiceFacets = nullptr,
     .box = false,
     .toSettings = [](FlagSettings& s, double, const std::string& t) { s.library = t; },
     .editor = {"Flag library folder"}, .gst = {.nick = "Library"},
     .obs = {.offered = true, .key = "Library", .help = true}},
    // OBS shows speed on a slider of its own, finer than the table's range.
    {.name = "speed", .type = HostParamType::Number,
     .help = "Wave cycles per second of a waving flag; 0 keeps the cloth still", .textDefault = "",
     .numberDefault = 0, .min = -10, .max = 10, .choices = nullptr, .choiceFacets = nullptr, .box = false,
     .toSettings = [](FlagSettings& s, double n, const std::string&) { s.speed = n; },
     .editor = {"Wave speed", 1, -10, 10, " cycles/s", 2}, .gst = {.nick = "Speed"},
     .obs = {.offered = true, .key = "Speed", .help = true, .min = -5, .max = 5, .step = 0.1}},
    {.name = "fit", .type = HostParamType::Choice,
     .help = "contain: the picture keeps its shape, centred in the box; stretch: it fills the box",
     .textDefault = "contain", .numberDefault = 0, .min = 0, .max = 0, .choices = kFitNames,
     .choiceFacets = kFitChoices, .box = false,
     .toSettings = [](FlagSettings& s, double, const std::string& t) {
       // The choices carry the fit as a plain int so that one HostChoice type serves both mix and
       // fit; the cast turns it back into the enum it was made from.
       s.fit = PictureFit(ChoiceValue(kFitChoices, t));
     },
     .editor = {"Fit"},
     .gst = {.nick = "Fit", .enumName = "GstVokFlagFit"}, .obs = {.offered = true, .key = "Fit", .help = true}},
};

}  // namespace

// Compares byte by byte and folds only A to Z, by arithmetic instead of a library call that would
// follow the locale. Bytes outside that range have to be equal as they are. Neither pointer is
// tested, so callers rule out null first.
bool SameHostName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    // For 'O' the distance from 'A' is 14, and 14 added to 'a' gives 'o'; a byte that is already
    // lower case, a digit or a sign passes unchanged.
    const char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
    const char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  // The loop stops at the end of the shorter name, so both must have ended here: "over" against
  // "overlay" stops with 'l' left over and is no match, while two empty names are equal.
  return !*a && !*b;
}

// The span takes its length from the array and points into static storage, so a host may keep it,
// or a row's address, as long as the module stays loaded.
std::span<const HostParam> HostParams() { return std::span<const HostParam>(kParams); }

const HostParam* FindHostParam(const char* name) {
  // Goes through the index so that both lookups agree on what counts as a known name; the -1 has
  // to be caught before it is used as a subscript.
  const int index = HostParamIndex(name);
  return index < 0 ? nullptr : &kParams[index];
}

int HostParamIndex(const char* name) {
  // Tested before the loop because strcmp must not be given null.
  if (!name) return -1;
  // Row names are compared exactly, unlike choice names: "mix" gives 6, which is kHostParamMix,
  // but "Mix" gives -1. Only the row's own name counts, so GStreamer's "width" is not found here
  // while "box_width" is.
  for (int i = 0; i < kHostParamCount; ++i)
    if (std::strcmp(kParams[i].name, name) == 0) return i;
  return -1;
}

const HostChoice* FindHostChoice(const HostParam& param, const char* text) {
  // The type is tested before the loop because rows of other types have null in both `choices` and
  // `choiceFacets`.
  if (!text || param.type != HostParamType::Choice) return nullptr;
  // The null that ends `choices` bounds the walk, and the facet at the same index supplies the
  // name compared and the entry returned.
  for (int i = 0; param.choices[i]; ++i)
    if (SameHostName(param.choiceFacets[i].name, text)) return &param.choiceFacets[i];
  return nullptr;
}

bool HostParamAccepts(const HostParam& param, const char* text) {
  // Null is refused first, for every type. After this line only Text, File, Folder and Choice rows
  // remain.
  if (!text || param.type == HostParamType::Bool || param.type == HostParamType::Number) return false;
  // Free texts pass without a look at their content, so an empty picture path is accepted, whereas
  // an empty text for a Choice matches no name and is refused below.
  if (param.type != HostParamType::Choice) return true;
  return FindHostChoice(param, text) != nullptr;
}

// HostParamIndex loops up to kHostParamCount, so a table with fewer rows would be read past its
// end. This checks the number of rows only: two swapped rows would still compile, and the enum's
// positions would then name the wrong parameters.
static_assert(sizeof(kParams) / sizeof(kParams[0]) == kHostParamCount, "a row for every index");

}  // namespace vokhostkit
