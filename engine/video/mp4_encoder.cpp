/*
 * Encodes RGBA pictures as H.264 and stores them in an MP4 file through FFmpeg. Open builds the
 * muxer, codec, stream, frame and packet inside Impl; WriteFrame converts a picture and sends it
 * once per repeated frame, with Drain moving finished packets to the file; Finish flushes the
 * codec, writes the trailer and renames the temporary file. A non-null impl_ is what being open
 * means. Once it exists, a failing step goes through Fail, which keeps the message and drops the
 * file.
 */
#include "engine/video/mp4_encoder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/imgutils.h>
}

#include "engine/core/format.h"
#include "engine/io/file_util.h"
#include "engine/video/yuv420.h"

namespace engine {

namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// FFmpeg and x264 print progress and statistics at the info level; the engine's own log says
// what matters.
void QuietLibraries() {
    static std::once_flag once;
    // The log level is global to the process, so it is set once even when encoders open on
    // different threads.
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// ".name.kilntmp.mp4" next to the target: hidden, and skipped by folder listings.
std::string TemporaryNameFor(const std::string& path) {
    std::string dir = DirectoryName(path);
    std::string name = "." + FileName(path) + ".kilntmp.mp4";
    // Staying in the target's folder keeps the final rename on one file system. An empty folder
    // gives the bare name, since a leading "/" would point at the root.
    return dir.empty() ? name : dir + "/" + name;
}

}  // namespace

struct Mp4Encoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::string temporaryPath;
    int width = 0, height = 0;
    bool headerWritten = false;

    ~Impl() { Release(); }
    void Release() {
        // The FFmpeg free calls accept null and null the pointer, so an Impl that Open left half
        // built can be released too. The file is closed before its context goes, because
        // avformat_free_context does not close pb.
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        // Owned by format and freed with it.
        stream = nullptr;
    }

    // Moves every packet the encoder has ready into the file. 0 or a negative FFmpeg code.
    int Drain() {
        for (;;) {
            int ret = avcodec_receive_packet(codec, packet);
            // EAGAIN means the codec wants more input, EOF that a flush is complete; both are the
            // normal end.
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return 0;
            if (ret < 0) return ret;
            if (packet->duration <= 0) packet->duration = 1;  // one frame, so the last one keeps its length
            // Packets arrive in codec ticks of one frame, but the muxer may have chosen another
            // stream time base: at 30 fps and 1/15360, pts 2 becomes 1024. The duration is scaled
            // as well, so it has to be set before this.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ret = av_interleaved_write_frame(format, packet);  // takes the packet's data
            if (ret < 0) return ret;
        }
    }
};

Mp4Encoder::Mp4Encoder() = default;

Mp4Encoder::~Mp4Encoder() {
    if (isOpen()) Abort();
}

bool Mp4Encoder::isOpen() const { return impl_ != nullptr; }
int Mp4Encoder::width() const { return impl_ ? impl_->width : 0; }
int Mp4Encoder::height() const { return impl_ ? impl_->height : 0; }

bool Mp4Encoder::Fail(std::string message) {
    // Abort destroys Impl, so a caller must return at once and not touch its references into it.
    // The message survives because Abort leaves error_ alone.
    error_ = std::move(message);
    Abort();
    return false;
}

bool Mp4Encoder::Open(const VideoSettings& settings) {
    if (isOpen()) Abort();
    QuietLibraries();
    error_.clear();
    frames_ = 0;
    path_ = settings.path;
    if (path_.empty()) { error_ = "no output path for the video"; return false; }
    if (std::string problem = settings.Problem(); !problem.empty()) { error_ = problem; return false; }

    // std::filesystem rather than the engine's file helpers: this may run off the main
    // thread, and those write to the log.
    if (std::string dir = DirectoryName(path_); !dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // Tests the outcome rather than the error code, so a folder that already existed counts as
        // success.
        if (!std::filesystem::is_directory(dir, ec)) {
            error_ = Format("cannot create the folder of {0}", path_);
            return false;
        }
    }

    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.width = settings.encodedWidth();
    m.height = settings.encodedHeight();
    m.temporaryPath = TemporaryNameFor(path_);

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return Fail("no H.264 encoder in this FFmpeg");

    int ret = avformat_alloc_output_context2(&m.format, nullptr, "mp4", m.temporaryPath.c_str());
    if (ret < 0 || !m.format) return Fail("cannot make an MP4 writer: " + AvError(ret));

    m.codec = avcodec_alloc_context3(codec);
    if (!m.codec) return Fail("out of memory for the H.264 encoder");
    AVCodecContext* c = m.codec;
    c->width = m.width;
    c->height = m.height;
    // One tick is one frame, so the frame count serves as the timestamp: at 30 fps, frame 45 lies
    // at 1.5 s.
    c->time_base = AVRational{1, settings.frameRate};
    c->framerate = AVRational{settings.frameRate, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->bit_rate = settings.bitrate;
    c->gop_size = settings.keyFrameInterval;
    c->keyint_min = settings.keyFrameInterval;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;  // the BT.601 matrix RgbaToYuv420 uses
    c->thread_count = 0;                  // the encoder picks its own threads
    // MP4 keeps the codec's parameter sets in the file header, not in the stream, and the codec
    // must know this before it is opened.
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        // Key frames exactly every keyFrameInterval frames: no extra ones at scene cuts.
        av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
    }
    ret = avcodec_open2(c, codec, nullptr);
    if (ret < 0) return Fail("cannot open the H.264 encoder: " + AvError(ret));

    m.stream = avformat_new_stream(m.format, nullptr);
    if (!m.stream) return Fail("cannot add the video stream");
    m.stream->time_base = c->time_base;
    m.stream->avg_frame_rate = c->framerate;
    // Copied after avcodec_open2, which fills in the extradata the header needs.
    ret = avcodec_parameters_from_context(m.stream->codecpar, c);
    if (ret < 0) return Fail("cannot describe the video stream: " + AvError(ret));

    ret = avio_open(&m.format->pb, m.temporaryPath.c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) return Fail(Format("cannot write {0}: {1}", path_, AvError(ret)));
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    ret = avformat_write_header(m.format, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // before the result is checked.
    av_dict_free(&options);
    if (ret < 0) return Fail("cannot start the MP4 file: " + AvError(ret));
    m.headerWritten = true;

    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.frame || !m.packet) return Fail("out of memory for video frames");
    m.frame->format = c->pix_fmt;
    m.frame->width = m.width;
    m.frame->height = m.height;
    // Needs format, width and height set first. Alignment 0 lets FFmpeg choose, so a row can be
    // longer than the width and the conversion has to go by linesize.
    ret = av_frame_get_buffer(m.frame, 0);
    if (ret < 0) return Fail("out of memory for video frames: " + AvError(ret));
    m.frame->color_range = c->color_range;
    m.frame->colorspace = c->colorspace;

    return true;
}

bool Mp4Encoder::WriteFrame(const uint8_t* rgba, int strideBytes, int repeat) {
    if (!isOpen()) {
        if (error_.empty()) error_ = "the video is not open";
        return false;
    }
    if (repeat <= 0) return true;
    // The stride may be negative, so its size is what counts: a width of 480 needs at least 1920
    // bytes. A bad picture abandons the whole file.
    if (!rgba || std::abs(strideBytes) < impl_->width * 4) return Fail("a video frame of the wrong size");
    Impl& m = *impl_;
    // The codec may still hold references to this buffer from earlier sends; this gives the frame
    // its own copy then, so the conversion cannot change pictures not yet encoded.
    int ret = av_frame_make_writable(m.frame);
    if (ret < 0) return Fail("out of memory for video frames: " + AvError(ret));
    RgbaToYuv420(rgba, strideBytes, m.width, m.height,
                 Yuv420Planes{m.frame->data[0], m.frame->data[1], m.frame->data[2], m.frame->linesize[0],
                              m.frame->linesize[1], m.frame->linesize[2]});
    for (int i = 0; i < repeat; ++i) {
        // The same pixels go in again under a new timestamp: with frames_ at 5 and repeat 3, they
        // get 5, 6 and 7. Draining after each send keeps the codec able to accept the next.
        m.frame->pts = frames_;
        ret = avcodec_send_frame(m.codec, m.frame);
        if (ret < 0) return Fail("the H.264 encoder refused a frame: " + AvError(ret));
        ++frames_;
        ret = m.Drain();
        if (ret < 0) return Fail(Format("cannot write {0}: {1}", path_, AvError(ret)));
    }
    return true;
}

bool Mp4Encoder::Finish() {
    if (!isOpen()) {
        if (error_.empty()) error_ = "the video is not open";
        return false;
    }
    if (frames_ == 0) return Fail("a video needs at least one frame");
    Impl& m = *impl_;
    // A null frame starts the flush; Drain then collects the packets the codec was holding back
    // until it reports EOF.
    int ret = avcodec_send_frame(m.codec, nullptr);
    if (ret < 0) return Fail("cannot finish the H.264 stream: " + AvError(ret));
    ret = m.Drain();
    if (ret < 0) return Fail(Format("cannot write {0}: {1}", path_, AvError(ret)));
    ret = av_write_trailer(m.format);
    if (ret < 0) return Fail(Format("cannot finish {0}: {1}", path_, AvError(ret)));
    // Closing before the rename writes out the last buffered bytes, and an error here still leaves
    // the target untouched. pb becomes null, so Release does not close it again.
    ret = avio_closep(&m.format->pb);
    if (ret < 0) return Fail(Format("cannot close {0}: {1}", path_, AvError(ret)));
    if (std::rename(m.temporaryPath.c_str(), path_.c_str()) != 0)
        return Fail(Format("cannot move the video into place at {0}: {1}", path_, std::strerror(errno)));
    impl_.reset();
    return true;
}

void Mp4Encoder::Abort() {
    if (!impl_) return;
    // Copied because the reset destroys it; the reset also closes the file before it is removed.
    std::string temporary = impl_->temporaryPath;
    impl_.reset();
    if (!temporary.empty()) std::remove(temporary.c_str());
}

}  // namespace engine
