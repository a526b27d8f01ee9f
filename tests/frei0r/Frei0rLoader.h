// A frei0r plug-in opened at run time, as video hosts open it, with the
// entry points looked up by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <frei0r.h>
}

struct Frei0rPlugin {
  void* handle = nullptr;
  std::vector<std::string> missing;  // entry points the file does not export

  int (*init)() = nullptr;
  void (*deinit)() = nullptr;
  void (*get_plugin_info)(f0r_plugin_info_t*) = nullptr;
  void (*get_param_info)(f0r_param_info_t*, int) = nullptr;
  f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
  void (*destruct)(f0r_instance_t) = nullptr;
  void (*set_param_value)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*get_param_value)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;

  // Opens the plug-in file of that name (vokflag, vokflag_src) from the
  // build; false with `error` set when it cannot be opened.
  bool Open(const std::string& name, std::string& error);
  ~Frei0rPlugin();

  // Helpers over the entry points.
  void SetString(f0r_instance_t inst, int index, const char* value) const;
  void SetDouble(f0r_instance_t inst, int index, double value) const;
  std::string GetString(f0r_instance_t inst, int index) const;
  double GetDouble(f0r_instance_t inst, int index) const;
};

// The folder with the built plug-ins.
std::string Frei0rPluginDir();
