/*
 * Opens a frei0r plug-in as a shared library, fills the function pointers by symbol name and wraps
 * parameter access in typed helpers. Open must succeed before a helper is used, since the helpers
 * call those pointers unchecked.
 */
#include "tests/frei0r/Frei0rLoader.h"

#include <dlfcn.h>

std::string Frei0rPluginDir() { return VOK_FREI0R_PLUGIN_DIR; }

namespace {
template <typename F>
void Find(void* handle, const char* name, F& fn, std::vector<std::string>& missing) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  // Records the name and carries on, so one Open collects all the absent entry points.
  if (!fn) missing.push_back(name);
}
}  // namespace

bool Frei0rPlugin::Open(const std::string& name, std::string& error) {
  std::string path = Frei0rPluginDir() + "/" + name + ".so";
  // Symbols are resolved at once, so an unresolved one fails here, and kept local, so plug-ins
  // exporting the same names do not mix.
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    error = e ? e : "dlopen failed";
    return false;
  }
  Find(handle, "f0r_init", init, missing);
  Find(handle, "f0r_deinit", deinit, missing);
  Find(handle, "f0r_get_plugin_info", get_plugin_info, missing);
  Find(handle, "f0r_get_param_info", get_param_info, missing);
  Find(handle, "f0r_construct", construct, missing);
  Find(handle, "f0r_destruct", destruct, missing);
  Find(handle, "f0r_set_param_value", set_param_value, missing);
  Find(handle, "f0r_get_param_value", get_param_value, missing);
  Find(handle, "f0r_update", update, missing);
  if (!missing.empty()) {
    error = "missing entry points in " + path;
    // The handle stays open on this path; the destructor closes it.
    return false;
  }
  return true;
}

Frei0rPlugin::~Frei0rPlugin() {
  if (handle) dlclose(handle);
}

void Frei0rPlugin::SetString(f0r_instance_t inst, int index, const char* value) const {
  // The parameter is passed as the address of a char pointer, not as the text itself.
  f0r_param_string s = const_cast<char*>(value);
  set_param_value(inst, &s, index);
}

void Frei0rPlugin::SetDouble(f0r_instance_t inst, int index, double value) const {
  set_param_value(inst, &value, index);
}

std::string Frei0rPlugin::GetString(f0r_instance_t inst, int index) const {
  f0r_param_string s = nullptr;
  get_param_value(inst, &s, index);
  return s ? std::string(s) : std::string("(null)");
}

double Frei0rPlugin::GetDouble(f0r_instance_t inst, int index) const {
  // A recognisable value that remains if the plug-in writes nothing.
  double d = -12345.0;
  get_param_value(inst, &d, index);
  return d;
}
