#include "adapters/obs/FlagSource.h"

#include <atomic>
#include <new>
#include <string>

#include "adapters/obs/FlagCanvas.h"
#include "adapters/obs/SourceProperties.h"
#include "adapters/obs/SourceSettings.h"

namespace vokobs {

namespace {

struct FlagSource {
  explicit FlagSource(obs_source_t* owner)
      : source(owner), canvas([owner](const std::string& reason) {
          blog(LOG_WARNING, "[vokflag-obs] '%s': %s", obs_source_get_name(owner), reason.c_str());
        }) {}

  obs_source_t* source;
  // Settings arrive from the thread that changed them; the canvas's flag
  // session hands them to the graphics thread when they changed.
  FlagCanvas canvas;

  // The source's clock: seconds since it went on air (or, shown only in a
  // preview, since it was first shown), in OBS's frame times.
  std::atomic<bool> restartClock{true};
  uint64_t clockStart = 0;

  // Painted in video_tick, uploaded in the next video_render.
  bool upload = false;
  gs_texture_t* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
};

FlagSource* Of(void* data) { return static_cast<FlagSource*>(data); }

const char* GetName(void*) { return obs_module_text("Flag"); }

void Update(void* data, obs_data_t* settings) {
  ApplySettings(settings, Of(data)->canvas.Session());
}

void* Create(obs_data_t* settings, obs_source_t* source) {
  FlagSource* self = new (std::nothrow) FlagSource(source);
  if (self) Update(self, settings);
  return self;
}

void Destroy(void* data) {
  FlagSource* self = Of(data);
  if (self->texture) {
    obs_enter_graphics();
    gs_texture_destroy(self->texture);
    obs_leave_graphics();
  }
  delete self;
}

uint32_t GetWidth(void* data) { return uint32_t(Of(data)->canvas.Session().Number(vokhostkit::kHostParamWidth)); }

uint32_t GetHeight(void* data) { return uint32_t(Of(data)->canvas.Session().Number(vokhostkit::kHostParamHeight)); }

void GetDefaults(obs_data_t* settings) { SetSourceDefaults(settings); }

obs_properties_t* GetProperties(void* data) {
  FlagSource* self = Of(data);
  obs_data_t* settings = self ? obs_source_get_settings(self->source) : nullptr;
  obs_properties_t* props = MakeSourceProperties(settings);
  obs_data_release(settings);
  return props;
}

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
}

void VideoRender(void* data, gs_effect_t*) {
  FlagSource* self = Of(data);
  FlagCanvas& canvas = self->canvas;
  if (self->upload) {
    self->upload = false;
    if (!self->texture || self->textureWidth != canvas.Width() || self->textureHeight != canvas.Height()) {
      gs_texture_destroy(self->texture);
      self->texture = gs_texture_create(uint32_t(canvas.Width()), uint32_t(canvas.Height()), GS_BGRA, 1, nullptr,
                                        GS_DYNAMIC);
      self->textureWidth = self->texture ? canvas.Width() : 0;
      self->textureHeight = self->texture ? canvas.Height() : 0;
    }
    if (self->texture) gs_texture_set_image(self->texture, canvas.Pixels(), canvas.Pitch(), false);
  }
  // A flag that cannot be painted leaves the source transparent.
  if (!self->texture || !canvas.Painted()) return;
  obs_source_draw(self->texture, 0, 0, 0, 0, false);
}

obs_source_info MakeInfo() {
  obs_source_info info = {};
  info.id = kSourceId;
  info.type = OBS_SOURCE_TYPE_INPUT;
  info.output_flags = OBS_SOURCE_VIDEO;
  info.get_name = GetName;
  info.create = Create;
  info.destroy = Destroy;
  info.update = Update;
  info.get_defaults = GetDefaults;
  info.get_properties = GetProperties;
  info.get_width = GetWidth;
  info.get_height = GetHeight;
  info.activate = Activate;
  info.hide = Hide;
  info.video_tick = VideoTick;
  info.video_render = VideoRender;
  info.icon_type = OBS_ICON_TYPE_IMAGE;
  return info;
}

}  // namespace

const obs_source_info& FlagSourceInfo() {
  static const obs_source_info info = MakeInfo();
  return info;
}

}  // namespace vokobs
