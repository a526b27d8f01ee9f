// The frei0r entry points of both flag plug-ins. This one file is built
// twice: as the filter "vokflag" (paints onto the incoming frame) and, with
// VOK_FREI0R_SOURCE set to 1, as the source "vokflag_src" (paints onto
// transparent black).
#include <mutex>
#include <new>

// The frei0r header declares its functions without C linkage.
extern "C" {
#include <frei0r.h>
}

#include "adapters/frei0r/FlagInstance.h"
#include "adapters/frei0r/HostClock.h"
#include "hostkit/HostParams.h"
#include "hostkit/LentThreads.h"

#ifndef VOK_FREI0R_SOURCE
#error "build this file with VOK_FREI0R_SOURCE set to 0 (filter) or 1 (source)"
#endif

using vokfrei0r::FlagInstance;

// Hosts such as ffmpeg call init and deinit once per filter instance, not
// once per process, so both are safe to call any number of times. The
// library, once open, stays open for the process: the plug-ins never change
// it, and the module closes it when it is unloaded.
// Each init lends the module's wave map threads through the host kit (which
// counts the hosts of the whole process, so the filter and the source share
// them) and each deinit gives its share back; the last one takes them back
// before the host unloads the plug-in. A deinit without an init of this
// plug-in changes nothing.
namespace {
std::mutex g_initLock;
int g_inits = 0;
}  // namespace

int f0r_init() {
  std::lock_guard<std::mutex> guard(g_initLock);
  ++g_inits;
  vokhostkit::StartLendingThreads();
  return 1;
}
void f0r_deinit() {
  std::lock_guard<std::mutex> guard(g_initLock);
  if (g_inits == 0) return;
  --g_inits;
  vokhostkit::StopLendingThreads();
}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (!info) return;
#if VOK_FREI0R_SOURCE
  info->name = "vokflag_src";
  info->plugin_type = F0R_PLUGIN_TYPE_SOURCE;
  info->explanation = "Paints a flag, flat or waving, onto transparent black";
#else
  info->name = "vokflag";
  info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
  info->explanation = "Paints a flag, flat or waving, onto the frame";
#endif
  info->author = "VokFlag";
  // The module's own pixel layout: bytes blue, green, red, alpha.
  info->color_model = F0R_COLOR_MODEL_BGRA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = 1;
  info->minor_version = 1;  // speed and fit added after the first nine
  info->num_params = int(vokhostkit::HostParams().size());
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
  const auto params = vokhostkit::HostParams();
  if (!info || param_index < 0 || size_t(param_index) >= params.size()) return;
  const vokhostkit::HostParam& p = params[size_t(param_index)];
  info->name = p.name;
  info->explanation = p.help;
  switch (p.type) {
    case vokhostkit::HostParamType::Bool: info->type = F0R_PARAM_BOOL; break;
    case vokhostkit::HostParamType::Number: info->type = F0R_PARAM_DOUBLE; break;
    default: info->type = F0R_PARAM_STRING; break;  // texts, choices, files and folders
  }
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  if (width == 0 || height == 0) return nullptr;
  return new (std::nothrow) FlagInstance(width, height, VOK_FREI0R_SOURCE != 0);
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<FlagInstance*>(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance) static_cast<FlagInstance*>(instance)->SetParam(param, param_index);
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance) static_cast<const FlagInstance*>(instance)->GetParam(param, param_index);
}

// Not inlined, so that the return address is the host's call.
__attribute__((noinline)) void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe,
                                          uint32_t* outframe) {
  if (!instance) return;
  const double seconds = vokfrei0r::HostSeconds(time, __builtin_return_address(0));
  static_cast<FlagInstance*>(instance)->Update(seconds, inframe, outframe);
}
