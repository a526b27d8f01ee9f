// make-plugins-page FILTER.so SOURCE.so TEMPLATE OUT: writes the manual page
// vokflag-plugins(7). The frei0r part is asked of the built plug-ins
// themselves, as a video program asks them: their names, what they do, and
// each parameter's name, kind, help and default (read from a fresh
// instance), so the page cannot drift from what hosts see. The OBS source's
// settings and the GStreamer elements' properties come from the host
// parameter table they register from, with each host's facet. The rest of
// the page comes from TEMPLATE, where the lines @FREI0R@, @OBS@ and
// @GSTREAMER@ stand for the generated parts.
#include <dlfcn.h>
#include <frei0r.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hostkit/HostParams.h"

namespace {

// Text for troff: backslashes as \e, and a leading dot or quote guarded.
std::string Troff(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

const char* KindName(int type) {
  switch (type) {
    case F0R_PARAM_BOOL: return "bool";
    case F0R_PARAM_DOUBLE: return "number";
    case F0R_PARAM_STRING: return "text";
    default: return "other";
  }
}

template <typename T>
T Symbol(void* library, const char* name) {
  return reinterpret_cast<T>(dlsym(library, name));
}

// The section of one plug-in; false (with the reason on stderr) when it
// cannot be loaded or asked.
bool DescribePlugin(const char* path, std::ostringstream& out) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "make-plugins-page: %s\n", dlerror());
    return false;
  }
  auto init = Symbol<int (*)()>(library, "f0r_init");
  auto pluginInfo = Symbol<void (*)(f0r_plugin_info_t*)>(library, "f0r_get_plugin_info");
  auto paramInfo = Symbol<void (*)(f0r_param_info_t*, int)>(library, "f0r_get_param_info");
  auto construct = Symbol<f0r_instance_t (*)(unsigned, unsigned)>(library, "f0r_construct");
  auto destruct = Symbol<void (*)(f0r_instance_t)>(library, "f0r_destruct");
  auto getValue = Symbol<void (*)(f0r_instance_t, f0r_param_t, int)>(library, "f0r_get_param_value");
  auto deinit = Symbol<void (*)()>(library, "f0r_deinit");
  if (!init || !pluginInfo || !paramInfo || !construct || !destruct || !getValue || !deinit || !init()) {
    std::fprintf(stderr, "make-plugins-page: %s is not a frei0r plug-in\n", path);
    return false;
  }
  f0r_plugin_info_t plugin{};
  pluginInfo(&plugin);
  f0r_instance_t instance = construct(64, 48);
  if (!instance) {
    std::fprintf(stderr, "make-plugins-page: %s made no instance\n", path);
    deinit();
    return false;
  }
  out << ".SS \"" << Troff(plugin.name) << " ("
      << (plugin.plugin_type == F0R_PLUGIN_TYPE_SOURCE ? "source" : "filter") << ")\"\n"
      << Troff(plugin.explanation) << ". Its parameters, in the order hosts pass them:\n";
  for (int i = 0; i < plugin.num_params; ++i) {
    f0r_param_info_t param{};
    paramInfo(&param, i);
    std::string value;
    if (param.type == F0R_PARAM_BOOL || param.type == F0R_PARAM_DOUBLE) {
      double v = 0;
      getValue(instance, &v, i);
      if (param.type == F0R_PARAM_BOOL) {
        value = v >= 0.5 ? "on" : "off";
      } else {
        char number[32];
        std::snprintf(number, sizeof number, "%g", v);
        value = number;
      }
    } else if (param.type == F0R_PARAM_STRING) {
      char* text = nullptr;
      getValue(instance, &text, i);
      value = text && *text ? std::string(text) : std::string("empty");
    }
    out << ".TP\n.BR " << Troff(param.name) << " \" (" << (i + 1) << ", " << KindName(param.type)
        << ", default " << Troff(value) << ")\"\n"
        << Troff(param.explanation) << ".\n";
  }
  destruct(instance);
  deinit();
  // The library stays loaded: the module it brought in unloads at exit.
  return true;
}
std::string Number(double v) {
  char number[32];
  std::snprintf(number, sizeof number, "%.10g", v);
  return number;
}

// The OBS source's settings: the rows OBS is offered, with OBS's facet.
std::string ObsSettings() {
  using vokhostkit::HostParamType;
  std::ostringstream out;
  for (const vokhostkit::HostParam& p : vokhostkit::HostParams()) {
    if (!p.obs.offered) continue;
    out << ".TP\n.B " << Troff(p.name) << "\n";
    if (p.obs.sourceSide) {
      out << Troff("The source's " + std::string(p.name) + " in pixels, from " + Number(p.obs.min) + " to " +
                   Number(p.obs.max) + "; " + Number(p.obs.sideDefault) + " by default.")
          << "\n";
      continue;
    }
    std::string line = p.help;
    if (p.type == HostParamType::Number)
      line += " (from " + Number(p.obs.min) + " to " + Number(p.obs.max) + " on the slider)";
    if (p.type == HostParamType::Choice) line += " (default " + std::string(p.textDefault) + ")";
    out << Troff(line + ".") << "\n";
  }
  return out.str();
}

// The GStreamer elements' properties: the rows GStreamer is offered, with
// its facet (a name, pixels for the box).
std::string GstProperties() {
  using vokhostkit::HostParamType;
  std::ostringstream out;
  for (const vokhostkit::HostParam& p : vokhostkit::HostParams()) {
    if (!p.gst.offered) continue;
    std::string kind;
    switch (p.type) {
      case HostParamType::Bool: kind = std::string("boolean, default ") + (p.numberDefault != 0 ? "true" : "false"); break;
      case HostParamType::Number:
        kind = p.gst.pixels ? "integer, " + Number(p.gst.min) + " to " + Number(p.gst.max) + ", default " +
                                  Number(p.gst.pixelDefault)
                            : "double, " + Number(p.min) + " to " + Number(p.max) + ", default " + Number(p.numberDefault);
        break;
      case HostParamType::Choice: {
        kind = "enum";
        for (int i = 0; p.choices[i]; ++i) kind += std::string(i ? ", " : " ") + p.choices[i];
        kind += std::string(", default ") + p.textDefault;
        break;
      }
      default: kind = std::string("string, default ") + (*p.textDefault ? p.textDefault : "empty"); break;
    }
    out << ".TP\n.BR " << Troff(vokhostkit::GstName(p)) << " \" (" << Troff(kind) << ")\"\n"
        << Troff(std::string(p.gst.blurb ? p.gst.blurb : p.help) + ".") << "\n";
  }
  return out.str();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make-plugins-page FILTER.so SOURCE.so TEMPLATE OUT\n");
    return 2;
  }
  std::ostringstream frei0r;
  if (!DescribePlugin(argv[1], frei0r) || !DescribePlugin(argv[2], frei0r)) return 1;
  std::ifstream in(argv[3]);
  if (!in) {
    std::fprintf(stderr, "make-plugins-page: %s cannot be read\n", argv[3]);
    return 1;
  }
  std::ostringstream page;
  std::string line;
  while (std::getline(in, line))
    page << (line == "@FREI0R@" ? frei0r.str()
             : line == "@OBS@" ? ObsSettings()
             : line == "@GSTREAMER@" ? GstProperties()
                                     : line + "\n");
  std::ofstream out(argv[4], std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "make-plugins-page: %s cannot be written\n", argv[4]);
    return 1;
  }
  return 0;
}
