#include "app/ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The folder part of a path, with its slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a new empty file beside `path`, hidden, that no other run has;
// its name, or empty with `error` set.
std::string MakeTemporaryBeside(const std::string& path, std::string& error) {
  std::string name = FolderOf(path) + "." + BaseOf(path) + ".XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    error = "cannot write beside " + path + ": " + std::strerror(errno);
    return {};
  }
  // mkstemp makes it for its owner alone; the clip gets the mode any new
  // file of the user's gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return buffer.data();
}
}  // namespace

struct ClipWriter::State {
  ClipFormat format;
  std::string output, temporary;
  std::vector<std::string> written;  // a sequence's frames so far
  AVFormatContext* mux = nullptr;
  AVCodecContext* enc = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int width = 0, height = 0;
  double pixelAspect = 1;
  int64_t next = 0;
  bool toStdout = false, finished = false;

  bool Drain(std::string& error);
  bool WritePacket(std::string& error);
};

ClipWriter::ClipWriter() : m_state(std::make_unique<State>()) {}

ClipWriter::~ClipWriter() {
  Abort();
  State& s = *m_state;
  sws_freeContext(s.sws);
  av_packet_free(&s.packet);
  av_frame_free(&s.frame);
  avcodec_free_context(&s.enc);
}

void ClipWriter::SetPixelAspect(double pixelAspect) { m_state->pixelAspect = pixelAspect; }

bool ClipWriter::Open(const std::string& output, const ClipFormat& format, int width, int height, int rateNum,
                      int rateDen, std::string& error) {
  State& s = *m_state;
  // The libraries' chatter stays off the terminal; what fails is said by
  // this program's own messages.
  av_log_set_level(AV_LOG_ERROR);
  s.format = format;
  s.output = output;
  s.width = width, s.height = height;
  s.toStdout = output == "-";
  const AVCodec* encoder = avcodec_find_encoder_by_name(format.encoder.c_str());
  if (!encoder) {
    error = "this system's libavcodec has no " + format.encoder + " encoder for " + format.codecName +
            "; choose another --codec or output kind";
    return false;
  }
  s.enc = avcodec_alloc_context3(encoder);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.enc || !s.frame || !s.packet) {
    error = "out of memory";
    return false;
  }
  s.enc->width = width;
  s.enc->height = height;
  s.enc->pix_fmt = AVPixelFormat(format.pixelFormat);
  s.enc->time_base = AVRational{rateDen, rateNum};
  s.enc->framerate = AVRational{rateNum, rateDen};
  // 16:15 and its kind come back as they were given, for a player to show
  // the clip at its shape.
  if (s.pixelAspect != 1) s.enc->sample_aspect_ratio = av_d2q(s.pixelAspect, 65535);
  // Every frame a key frame where that costs little, so that an editor can
  // cut and loop anywhere; VP9 keeps its own groups.
  s.enc->gop_size = format.codecName == "vp9" ? 240 : 1;
  AVDictionary* options = nullptr;
  const bool yuv = !format.lossless;
  if (yuv) {
    // The painted colours are sRGB; they go to YUV through the BT.601
    // matrix, which is what ffmpeg's own conversion takes for a stream
    // whether or not it is tagged, and what the stream says for players
    // that read the tags.
    s.enc->colorspace = AVCOL_SPC_SMPTE170M;
    s.enc->color_primaries = AVCOL_PRI_BT709;
    s.enc->color_trc = AVCOL_TRC_IEC61966_2_1;
    s.enc->color_range = AVCOL_RANGE_MPEG;
  }
  if (format.codecName == "prores") {
    av_dict_set(&options, "profile", "4444", 0);  // 4444 with alpha
    av_dict_set(&options, "alpha_bits", "16", 0);
  } else if (format.codecName == "vp9") {
    av_dict_set(&options, "crf", "18", 0);
    av_dict_set(&options, "b", "0", 0);
    av_dict_set(&options, "deadline", "good", 0);
    av_dict_set(&options, "cpu-used", "4", 0);
    av_dict_set(&options, "row-mt", "1", 0);
  } else if (format.codecName == "ffv1") {
    // Version 3 with slices: checksummed, and encoded on several threads.
    av_dict_set(&options, "level", "3", 0);
    av_dict_set(&options, "slices", "4", 0);
    av_dict_set(&options, "slicecrc", "1", 0);
  }
  s.enc->thread_count = 0;  // as many as the encoder likes
  const AVOutputFormat* muxer = nullptr;
  if (!format.sequence) {
    muxer = av_guess_format(format.muxer.c_str(), nullptr, nullptr);
    if (!muxer) {
      av_dict_free(&options);
      error = "this system's libavformat has no " + format.muxer + " muxer";
      return false;
    }
    if (muxer->flags & AVFMT_GLOBALHEADER) s.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  int code = avcodec_open2(s.enc, encoder, &options);
  av_dict_free(&options);
  if (code < 0) {
    error = "cannot open the " + format.encoder + " encoder: " + AvError(code);
    return false;
  }
  s.frame->format = s.enc->pix_fmt;
  s.frame->width = width;
  s.frame->height = height;
  if ((code = av_frame_get_buffer(s.frame, 0)) < 0) {
    error = "cannot allocate a frame: " + AvError(code);
    return false;
  }
  if (yuv) {
    s.sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, s.enc->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND |
                           SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!s.sws) {
      error = "cannot convert the frames to " + std::string(av_get_pix_fmt_name(s.enc->pix_fmt));
      return false;
    }
    // Full-range RGB into limited-range YUV, as the stream says.
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(s.sws, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
  }
  if (format.sequence) return true;

  if ((code = avformat_alloc_output_context2(&s.mux, muxer, nullptr, nullptr)) < 0) {
    error = "cannot start the clip: " + AvError(code);
    return false;
  }
  s.stream = avformat_new_stream(s.mux, nullptr);
  if (!s.stream || avcodec_parameters_from_context(s.stream->codecpar, s.enc) < 0) {
    error = "cannot start the clip's stream";
    return false;
  }
  s.stream->time_base = s.enc->time_base;
  s.stream->avg_frame_rate = s.enc->framerate;
  s.stream->sample_aspect_ratio = s.enc->sample_aspect_ratio;
  if (s.toStdout) {
    code = avio_open(&s.mux->pb, "pipe:1", AVIO_FLAG_WRITE);
  } else {
    s.temporary = MakeTemporaryBeside(output, error);
    if (s.temporary.empty()) return false;
    // The muxer opens the file again by this name to move QuickTime's index
    // to the front.
    const std::string url = "file:" + s.temporary;
    av_freep(&s.mux->url);
    s.mux->url = av_strdup(url.c_str());
    code = avio_open(&s.mux->pb, url.c_str(), AVIO_FLAG_WRITE);
  }
  if (code < 0) {
    error = "cannot write " + (s.toStdout ? std::string("standard output") : output) + ": " + AvError(code);
    return false;
  }
  AVDictionary* muxOptions = nullptr;
  // A QuickTime file whose index comes first plays while it downloads; its
  // colours are said, or players take them for SD ones.
  if (format.muxer == "mov") av_dict_set(&muxOptions, "movflags", "+faststart+write_colr", 0);
  code = avformat_write_header(s.mux, &muxOptions);
  av_dict_free(&muxOptions);
  if (code < 0) {
    error = "cannot write the clip's header: " + AvError(code);
    return false;
  }
  return true;
}

bool ClipWriter::Write(const uint8_t* bgra, std::string& error) {
  State& s = *m_state;
  int code = av_frame_make_writable(s.frame);
  if (code < 0) {
    error = "cannot write a frame: " + AvError(code);
    return false;
  }
  const int rowBytes = s.width * 4;
  if (s.sws) {
    const uint8_t* planes[1] = {bgra};
    const int strides[1] = {rowBytes};
    sws_scale(s.sws, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
  } else {
    for (int y = 0; y < s.height; ++y) {
      const uint8_t* from = bgra + std::ptrdiff_t(y) * rowBytes;
      uint8_t* to = s.frame->data[0] + std::ptrdiff_t(y) * s.frame->linesize[0];
      switch (s.enc->pix_fmt) {
        case AV_PIX_FMT_ARGB:  // B G R A -> A R G B
          for (int x = 0; x < s.width; ++x)
            to[4 * x] = from[4 * x + 3], to[4 * x + 1] = from[4 * x + 2], to[4 * x + 2] = from[4 * x + 1],
                   to[4 * x + 3] = from[4 * x];
          break;
        case AV_PIX_FMT_RGBA:  // B G R A -> R G B A
          for (int x = 0; x < s.width; ++x)
            to[4 * x] = from[4 * x + 2], to[4 * x + 1] = from[4 * x + 1], to[4 * x + 2] = from[4 * x],
                   to[4 * x + 3] = from[4 * x + 3];
          break;
        default:
          std::memcpy(to, from, size_t(rowBytes));
      }
    }
  }
  s.frame->pts = s.next++;
  if ((code = avcodec_send_frame(s.enc, s.frame)) < 0) {
    error = "cannot encode a frame: " + AvError(code);
    return false;
  }
  return s.Drain(error);
}

bool ClipWriter::State::Drain(std::string& error) {
  for (;;) {
    const int code = avcodec_receive_packet(enc, packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) {
      error = "cannot encode a frame: " + AvError(code);
      return false;
    }
    const bool ok = WritePacket(error);
    av_packet_unref(packet);
    if (!ok) return false;
  }
}

bool ClipWriter::State::WritePacket(std::string& error) {
  if (format.sequence) {
    // The frames are numbered from 1, as ffmpeg numbers a sequence it writes.
    char name[4096];
    if (av_get_frame_filename2(name, sizeof name, output.c_str(), int(packet->pts + 1), AV_FRAME_FILENAME_FLAGS_MULTIPLE) < 0) {
      error = "cannot number a frame with " + output;
      return false;
    }
    // Each frame under a temporary name first, so that no frame is ever
    // seen half written.
    const std::string temp = MakeTemporaryBeside(name, error);
    if (temp.empty()) return false;
    FILE* file = std::fopen(temp.c_str(), "wb");
    const bool ok = file && std::fwrite(packet->data, 1, size_t(packet->size), file) == size_t(packet->size);
    const bool closed = file && std::fclose(file) == 0;
    if (!ok || !closed || std::rename(temp.c_str(), name) != 0) {
      error = std::string("cannot write ") + name + ": " + std::strerror(errno);
      std::remove(temp.c_str());
      return false;
    }
    written.push_back(name);
    return true;
  }
  av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
  packet->stream_index = stream->index;
  const int code = av_interleaved_write_frame(mux, packet);
  if (code < 0) {
    error = "cannot write " + (toStdout ? std::string("to standard output") : output) + ": " + AvError(code);
    return false;
  }
  return true;
}

bool ClipWriter::Finish(std::string& error) {
  State& s = *m_state;
  int code = avcodec_send_frame(s.enc, nullptr);
  bool ok = code >= 0 || code == AVERROR_EOF;
  if (!ok) error = "cannot end the encoding: " + AvError(code);
  ok = ok && s.Drain(error);
  if (ok && s.mux) {
    if ((code = av_write_trailer(s.mux)) < 0) {
      error = "cannot end the clip: " + AvError(code);
      ok = false;
    }
    if (ok && s.mux->pb && s.mux->pb->error < 0) {
      error = "cannot write " + (s.toStdout ? std::string("to standard output") : s.output) + ": " +
              AvError(s.mux->pb->error);
      ok = false;
    }
    if ((code = avio_closep(&s.mux->pb)) < 0 && ok) {
      error = "cannot write " + s.output + ": " + AvError(code);
      ok = false;
    }
    if (ok && !s.toStdout && std::rename(s.temporary.c_str(), s.output.c_str()) != 0) {
      error = "cannot name the clip " + s.output + ": " + std::strerror(errno);
      ok = false;
    }
  }
  if (!ok) {
    Abort();
    return false;
  }
  s.temporary.clear();
  s.written.clear();
  s.finished = true;
  return true;
}

void ClipWriter::Abort() {
  State& s = *m_state;
  if (s.mux) {
    avio_closep(&s.mux->pb);
    avformat_free_context(s.mux);
    s.mux = nullptr;
  }
  if (!s.temporary.empty()) std::remove(s.temporary.c_str());
  s.temporary.clear();
  for (const std::string& name : s.written) std::remove(name.c_str());
  s.written.clear();
}
