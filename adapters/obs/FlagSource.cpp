#include "adapters/obs/FlagSource.h"

#include <atomic>
#include <new>
#include <string>

#include "adapters/obs/FlagCanvas.h"
#include "adapters/obs/FlagTexture.h"
#include "adapters/obs/SourceMissingFiles.h"
#include "adapters/obs/SourceProperties.h"
#include "adapters/obs/SourceSettings.h"
#include "adapters/obs/SourceStatus.h"

namespace vokobs {

namespace {

struct FlagSource {
  FlagSource(obs_source_t* owner, bool srgb)
      : source(owner), srgbAware(srgb), canvas([owner](const std::string& reason) {
          blog(LOG_WARNING, "[vokflag-obs] '%s': %s", obs_source_get_name(owner), reason.c_str());
        }) {}

  obs_source_t* source;
  // The current version; false for the first one, kept for its scenes.
  const bool srgbAware;
  // Settings arrive from the thread that changed them; the canvas's flag
  // session hands them to the graphics thread when they changed.
  FlagCanvas canvas;
  std::atomic<bool> linearAlpha{false};

  // The source's clock: seconds since it went on air (or, shown only in a
  // preview, since it was first shown), in OBS's frame times.
  std::atomic<bool> restartClock{true};
  uint64_t clockStart = 0;

  // Painted in video_tick, uploaded in the next video_render (both on the
  // graphics thread).
  bool upload = false;
  bool uploadFailed = false;
  FlagTexture texture;

  TextureAlpha Alpha() const {
    if (!srgbAware) return TextureAlpha::Straight;
    return linearAlpha ? TextureAlpha::PremultipliedLinear : TextureAlpha::Premultiplied;
  }
};

FlagSource* Of(void* data) { return static_cast<FlagSource*>(data); }

const char* GetName(void*) { return obs_module_text("Flag"); }

void Update(void* data, obs_data_t* settings) {
  FlagSource* self = Of(data);
  ApplySettings(settings, self->canvas.Session());
  if (self->srgbAware) self->linearAlpha = obs_data_get_bool(settings, kLinearAlphaSetting);
}

void* Make(obs_data_t* settings, obs_source_t* source, bool srgb) {
  FlagSource* self = new (std::nothrow) FlagSource(source, srgb);
  if (self) Update(self, settings);
  return self;
}

void* Create(obs_data_t* settings, obs_source_t* source) { return Make(settings, source, true); }
void* CreateFirst(obs_data_t* settings, obs_source_t* source) { return Make(settings, source, false); }

void Destroy(void* data) {
  FlagSource* self = Of(data);
  if (self->texture.Ready()) {
    obs_enter_graphics();
    self->texture.Release();
    obs_leave_graphics();
  }
  delete self;
}

uint32_t GetWidth(void* data) { return uint32_t(Of(data)->canvas.Session().Number(vokhostkit::kHostParamWidth)); }

uint32_t GetHeight(void* data) { return uint32_t(Of(data)->canvas.Session().Number(vokhostkit::kHostParamHeight)); }

void GetDefaults(obs_data_t* settings) {
  SetSourceDefaults(settings);
  SetLinearAlphaDefault(settings);
}
void GetFirstDefaults(obs_data_t* settings) { SetSourceDefaults(settings); }

obs_properties_t* Properties(void* data, bool srgb) {
  FlagSource* self = Of(data);
  obs_data_t* settings = self ? obs_source_get_settings(self->source) : nullptr;
  obs_properties_t* props = MakeSourceProperties(settings);
  if (srgb) obs_properties_add_bool(props, kLinearAlphaSetting, obs_module_text("LinearAlpha"));
  // Only a source has painted anything to tell of.
  if (self) AddStatusLines(props, settings, self->canvas.LastStatus());
  obs_data_release(settings);
  return props;
}

obs_properties_t* GetProperties(void* data) { return Properties(data, true); }
obs_properties_t* GetFirstProperties(void* data) { return Properties(data, false); }

void MissingFileChosen(void* data, const char* newPath, void* key) {
  ReplaceMissingFile(Of(data)->source, static_cast<const char*>(key), newPath);
}

obs_missing_files_t* MissingFiles(void* data) { return ListMissingFiles(Of(data)->source, MissingFileChosen); }

// Going on air starts the wave from its first phase, so a moving flag looks
// the same every time it is taken.
void Activate(void* data) { Of(data)->restartClock = true; }
// Hidden everywhere, the clock stops; shown again it starts afresh.
void Hide(void* data) { Of(data)->restartClock = true; }

void VideoTick(void* data, float) {
  FlagSource* self = Of(data);
  // OBS ticks every source; one nobody sees is not painted.
  if (!obs_source_showing(self->source)) return;
  // The frame's own time, not the seconds since the last tick, so that the
  // wave's phase belongs to the frame whatever frames were skipped.
  const uint64_t now = obs_get_video_frame_time();
  if (self->restartClock.exchange(false)) self->clockStart = now;
  const double seconds = double(now - self->clockStart) / 1e9;
  if (self->canvas.Update(seconds)) self->upload = true;
  // An open properties dialog shows the new outcome (OBS rebuilds it on
  // its own thread).
  if (self->canvas.TakeOutcomeChange()) obs_source_update_properties(self->source);
}

void VideoRender(void* data, gs_effect_t* effect) {
  FlagSource* self = Of(data);
  FlagCanvas& canvas = self->canvas;
  const TextureAlpha alpha = self->Alpha();
  // The linear alpha setting changes the texture's bytes, not the canvas's.
  if (self->texture.Ready() && self->texture.Alpha() != alpha) self->upload = true;
  if (self->upload && canvas.Width() > 0) {
    self->upload = false;
    const bool uploaded = self->texture.Upload(canvas.Pixels(), canvas.Width(), canvas.Height(), canvas.Pitch(), alpha);
    // Said once until an upload works again.
    if (!uploaded && !self->uploadFailed)
      blog(LOG_WARNING, "[vokflag-obs] '%s': no memory for the source's %dx%d texture",
           obs_source_get_name(self->source), canvas.Width(), canvas.Height());
    self->uploadFailed = !uploaded;
  }
  // A flag that cannot be painted leaves the source transparent.
  if (!self->texture.Ready() || !canvas.Painted()) return;
  self->texture.Draw(effect);
}

obs_source_info CommonInfo() {
  obs_source_info info = {};
  info.id = kSourceId;
  info.type = OBS_SOURCE_TYPE_INPUT;
  info.get_name = GetName;
  info.destroy = Destroy;
  info.update = Update;
  info.get_width = GetWidth;
  info.get_height = GetHeight;
  info.activate = Activate;
  info.hide = Hide;
  info.video_tick = VideoTick;
  info.video_render = VideoRender;
  info.missing_files = MissingFiles;
  info.icon_type = OBS_ICON_TYPE_IMAGE;
  return info;
}

obs_source_info MakeInfo() {
  obs_source_info info = CommonInfo();
  info.version = kSourceVersion;
  info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_SRGB;
  info.create = Create;
  info.get_defaults = GetDefaults;
  info.get_properties = GetProperties;
  return info;
}

obs_source_info MakeFirstInfo() {
  obs_source_info info = CommonInfo();
  info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_CAP_OBSOLETE;
  info.create = CreateFirst;
  info.get_defaults = GetFirstDefaults;
  info.get_properties = GetFirstProperties;
  return info;
}

}  // namespace

const obs_source_info& FlagSourceInfo() {
  static const obs_source_info info = MakeInfo();
  return info;
}

const obs_source_info& FirstFlagSourceInfo() {
  static const obs_source_info info = MakeFirstInfo();
  return info;
}

}  // namespace vokobs
