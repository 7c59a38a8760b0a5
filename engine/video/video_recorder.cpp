/*
 * Renders camera pictures on the main thread and encodes them into an MP4 on a thread of its own,
 * timed by the game clock. CaptureDue draws a picture when a video frame is due; the newest one
 * stays in held_, where its repeat count can still grow, and goes to queue_ when the next is drawn
 * or the recording stops. EncodeLoop takes pictures straight from queue_, or from ReadLoop when a
 * readback context exists. When it sets encoderDone_, TakeCompletion joins it, builds the result
 * and returns to Idle. mutex_ guards the shared queues and flags, and changed_ announces their
 * changes.
 */
#include "engine/video/video_recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_texture.h"
#include "engine/video/mp4_encoder.h"

namespace engine {

// Drives every recorder of the runtime: captures due frames after the frame is drawn, and
// hands finished recordings to their callbacks at the start of the next frame.
class VideoRecorderSystem : public System {
public:
    int order() const override { return Graphics::kOrder + 100; }

    ~VideoRecorderSystem() override {
        std::vector<VideoRecorder*> recorders;
        recorders.swap(recorders_);
        // Detach waits for the encoder and clears the recorder's system_, so a recorder that
        // outlives this system does not call Remove on it.
        for (VideoRecorder* r : recorders) r->Detach();
    }

    void Add(VideoRecorder* r) {
        // Every successful Start adds the recorder again, so a repeat is ignored.
        if (std::find(recorders_.begin(), recorders_.end(), r) == recorders_.end()) recorders_.push_back(r);
    }
    void Remove(VideoRecorder* r) { std::erase(recorders_, r); }

    void OnFrameBegin() override {
        struct Delivery {
            VideoResult result;
            std::function<void(const VideoResult&)> callback;
        };
        // Every finished recording is taken before any callback runs: a callback may destroy
        // or restart recorders.
        std::vector<Delivery> ready;
        for (VideoRecorder* r : recorders_) {
            Delivery d;
            if (r->TakeCompletion(d.result, d.callback)) ready.push_back(std::move(d));
        }
        // The callback is a copy of onComplete, so it stays valid while it runs even if it
        // destroys its recorder.
        for (Delivery& d : ready)
            if (d.callback) d.callback(d.result);
    }

    void OnRender() override {
        std::vector<VideoRecorder*> recorders = recorders_;
        // CaptureDue runs the onPicture hook, which may add or remove recorders. The loop walks a
        // copy and looks each one up in the live list, so a removed recorder is not touched.
        for (VideoRecorder* r : recorders)
            if (std::find(recorders_.begin(), recorders_.end(), r) != recorders_.end()) r->CaptureDue();
    }

private:
    std::vector<VideoRecorder*> recorders_;
};

namespace {

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A new file in the temporary cache folder, named by the time it was asked for.
std::string DefaultVideoPath() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = Paths::Combine(Paths::TemporaryCachePath(), Format("Video{0}", int64_t(ms)));
    std::string path = base + ".mp4";
    // If Video1000.mp4 exists, Video1000-2.mp4 is tried next, then Video1000-3.mp4.
    for (int n = 2; Exists(path); ++n) path = Format("{0}-{1}.mp4", base, n);
    return path;
}

}  // namespace

VideoRecorder::VideoRecorder(VideoSettings s) : settings(std::move(s)) {}

VideoRecorder::~VideoRecorder() {
    // The encoder thread uses this object's queue and mutex, and destroying a joinable std::thread
    // ends the program, so it is joined before the members go.
    FinishNow();
    if (system_) system_->Remove(this);
}

void VideoRecorder::AddCamera(Camera* camera) {
    if (camera) cameras_.emplace_back(camera);
}

void VideoRecorder::ClearCameras() { cameras_.clear(); }

bool VideoRecorder::Start() {
    if (state_ != State::Idle) {
        Log::Error("VideoRecorder: Start while a recording is still running or being finished");
        return false;
    }
    if (std::string problem = settings.Problem(); !problem.empty()) {
        Log::Errorf("VideoRecorder: {0}", problem);
        return false;
    }
    path_ = settings.path.empty() ? DefaultVideoPath() : settings.path;
    frameRate_ = settings.frameRate;
    startTime_ = Time::time();
    captured_ = 0;
    dropped_ = 0;
    captureSeconds_ = 0;
    picturesDrawn_ = 0;
    still_ = false;
    stillDrawn_ = false;
    held_ = {};
    mainError_.clear();
    // In Idle the last encoder thread has been joined, so the shared fields can be reset without
    // mutex_.
    queue_.clear();
    encoderDone_ = false;
    encoderFailed_ = false;
    stopEncoder_ = false;
    encoderError_.clear();
    written_ = 0;

    // The picture hook wants each picture on this thread; else the encoder thread reads them
    // back when a context can be shared with it.
    reader_.reset();
    if (!onPicture && GraphicsDevice::Ensure()) reader_ = ReadbackContext::Create();
    const int w = settings.encodedWidth(), h = settings.encodedHeight();
    targets_.resize(reader_ ? 4 : 1);
    for (std::unique_ptr<RenderTexture>& t : targets_) {
        if (!t) t = std::make_unique<RenderTexture>(w, h, 24);
        else t->Resize(w, h);
    }
    // One entry per target, all free; FreeTarget indexes both vectors with the same number.
    targetBusy_.assign(targets_.size(), 0);
    readsOff_ = reader_ != nullptr;
    nextTarget_ = 0;

    VideoRecorderSystem& system = Runtime::Current().GetSystem<VideoRecorderSystem>();
    // The current runtime may differ from the one at the last Start; the recorder must not stay in
    // two lists.
    if (system_ && system_ != &system) system_->Remove(this);
    system_ = &system;
    system.Add(this);

    VideoSettings encoderSettings = settings;
    encoderSettings.path = path_;
    // The thread gets its own settings, with the path resolved, so later changes to settings do
    // not reach it. The raw reader pointer stays valid because reader_ is reset only after this
    // thread is joined.
    encoder_ = std::thread(&VideoRecorder::EncodeLoop, this, std::move(encoderSettings), reader_.get());
    state_ = State::Recording;
    return true;
}

void VideoRecorder::Stop() {
    if (state_ != State::Recording) return;
    const double elapsed = double(Time::time()) - startTime_;
    // Rounds to the nearest frame: 2.02 s at 30 fps is 60.6, so 61 frames. Even an immediate Stop
    // leaves one.
    const int total = std::max(1, int(std::lround(elapsed * frameRate_)));
    if (captured_ > total && held_.has()) {
        // The newest picture was taken at (or just past) the stop time: only the frames
        // before it belong to the recording.
        int cut = std::min(captured_ - total, held_.repeat);
        // Stopped at 2.01 s and 30 fps, total is 60 while 61 frames were captured. A held repeat
        // of 3 shrinks to 2; a repeat of 1 falls to 0 and the picture is discarded.
        held_.repeat -= cut;
        captured_ -= cut;
        if (held_.repeat == 0) Discard(held_);
    }
    if (captured_ < total) {
        if (held_.has()) {
            held_.repeat += total - captured_;  // the scene as last drawn fills the rest
            captured_ = total;
        } else {
            CaptureUntil(total);  // stopped before any frame was drawn
            // CaptureUntil failed: Fail has already told the encoder to stop and set Finishing, so
            // no end marker is needed.
            if (state_ != State::Recording) return;
        }
    }
    if (held_.has()) Hand(std::move(held_));
    held_ = {};
    {
        std::lock_guard lock(mutex_);
        // The marker goes in behind the last picture, so the encoder finishes the file only after
        // writing everything before it. It ignores queueCapacity and so does not wait for room.
        queue_.push_back(Picture{.end = true});
    }
    changed_.notify_all();
    state_ = State::Finishing;
}

void VideoRecorder::SetStill(bool still) {
    // This alone freezes nothing: CaptureUntil sets stillDrawn_ after the next picture it draws,
    // so a picture held from before the call is not taken for the still one.
    still_ = still;
    if (!still) stillDrawn_ = false;
}

bool VideoRecorder::WaitForEncoder(double timeoutSeconds) {
    if (state_ == State::Idle) return true;
    std::unique_lock lock(mutex_);
    // A negative timeout counts as zero and only checks the flag, which stays set until the next
    // Start.
    return changed_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)),
                             [&] { return encoderDone_; });
}

void VideoRecorder::CaptureDue() {
    if (state_ != State::Recording) return;
    {
        std::lock_guard lock(mutex_);
        if (encoderDone_) return;  // failed: reported at the next frame begin
    }
    const double elapsed = double(Time::time()) - startTime_;
    if (elapsed < 0) return;
    // Frame k is due once elapsed reaches k / frameRate (a thousandth of a frame of slack for
    // the rounding of float times).
    const int due = int(std::floor(elapsed * frameRate_ + 1e-3)) + 1;
    // At 30 fps, 0.11 s gives 3.3, so due is 4 (frames 0 to 3). With 2 captured, one picture is
    // drawn to fill both missing frames.
    if (due > captured_) CaptureUntil(due);
}

void VideoRecorder::CaptureUntil(int frames) {
    if (stillDrawn_ && held_.has()) {
        // Still: the picture already drawn fills these frames too.
        held_.repeat += frames - captured_;
        captured_ = frames;
        return;
    }
    // Asked before drawing, because FreeTarget would block this thread until a target is read.
    // Without a held picture there is nothing to stretch, so drawing goes ahead.
    if (dropFramesWhenBehind && held_.has() && !AnyTargetFree()) {
        // Every target still waits to be read: the picture before fills these frames too.
        dropped_ += frames - captured_;
        held_.repeat += frames - captured_;
        captured_ = frames;
        return;
    }
    const double begin = Seconds();
    Picture picture;
    if (!RenderPicture(picture)) {
        bool encoderDone;
        {
            std::lock_guard lock(mutex_);
            encoderDone = encoderDone_;
        }
        // An encoder that ended while a target was awaited has its own error to report.
        if (!encoderDone) Fail("nothing could be rendered for the video (no graphics device)");
        return;
    }
    // The previous picture's repeat count is final only now that it has a successor. The new one
    // covers everything since: captured_ at 10 and frames at 13 give a repeat of 3, for frames 10
    // to 12.
    if (held_.has()) Hand(std::move(held_));
    picture.repeat = frames - captured_;
    held_ = std::move(picture);
    captured_ = frames;
    stillDrawn_ = still_;
    ++picturesDrawn_;
    captureSeconds_ += Seconds() - begin;
}

std::shared_ptr<Image> VideoRecorder::SparePicture() {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            // A reused image still has its old size and pixels, which the caller must overwrite.
            // Both the main thread and the reading thread come here, hence the lock.
            std::shared_ptr<Image> image = std::move(spare_.back());
            spare_.pop_back();
            return image;
        }
    }
    return std::make_shared<Image>();
}

bool VideoRecorder::AnyTargetFree() {
    std::lock_guard lock(mutex_);
    return std::find(targetBusy_.begin(), targetBusy_.end(), 0) != targetBusy_.end();
}

int VideoRecorder::FreeTarget() {
    const size_t n = targets_.size();
    std::unique_lock lock(mutex_);
    int found = -1;
    // Searches round from nextTarget_: with four targets and next at 2, the order is 2, 3, 0, 1.
    // An encoder that has ended also wakes the wait, and the result is -1 if no target is free by
    // then. The target is not marked busy here; only the main thread picks targets, so nobody can
    // take it in between.
    changed_.wait(lock, [&] {
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (size_t(nextTarget_) + k) % n;
            if (!targetBusy_[i]) {
                found = int(i);
                return true;
            }
        }
        return encoderDone_;
    });
    if (found >= 0) nextTarget_ = int((size_t(found) + 1) % n);
    return found;
}

bool VideoRecorder::RenderPicture(Picture& out) {
    const int t = FreeTarget();
    if (t < 0) return false;
    RenderTexture* target = targets_[size_t(t)].get();
    Graphics& graphics = Graphics::Get();
    bool drawn = false;
    for (Ref<Camera>& ref : cameras_) {
        Camera* camera = ref.get();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        const CameraClearFlags flags = camera->clearFlags;
        // Targets are reused, so the first camera drawn must clear the colour or an older picture
        // would show through. Later cameras must not, or they would wipe out those before them.
        if (!drawn) {
            if (flags == CameraClearFlags::Depth || flags == CameraClearFlags::Nothing)
                camera->clearFlags = CameraClearFlags::SolidColor;
        } else if (flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox) {
            camera->clearFlags = CameraClearFlags::Depth;
        }
        const bool ok = graphics.RenderCamera(*camera, target);
        // Restored before the result is checked, so a failed render does not leave the camera with
        // changed flags.
        camera->clearFlags = flags;
        if (!ok) return false;
        drawn = true;
    }
    if (drawn && reader_) {
        // The encoder thread waits for the drawing and reads it back; this thread goes on.
        out.drawn = ReadbackContext::MarkDrawn(*target);
        if (!out.drawn.fence) return false;
        out.target = t;
        out.bottomUp = true;
        std::lock_guard lock(mutex_);
        // Marked only once the fence exists, so a failure above leaves the target free. ReadLoop
        // clears the mark after reading, or Discard when the picture is let go.
        targetBusy_[size_t(t)] = 1;
        return true;
    }
    std::shared_ptr<Image> picture = SparePicture();
    bool bottomUp = false;
    if (!drawn) {  // no camera: black, as the screen shows with none
        const int w = target->width(), h = target->height();
        picture->width = w;
        picture->height = h;
        picture->rgba.resize(size_t(w) * size_t(h) * 4);
        // Every pixel is written, since a reused buffer may hold an older picture.
        for (size_t i = 0; i < picture->rgba.size(); i += 4) {
            picture->rgba[i] = picture->rgba[i + 1] = picture->rgba[i + 2] = 0;
            picture->rgba[i + 3] = 255;
        }
    } else {
        // The hook sees the picture top row first; else the encoder turns it over as it
        // converts it, off this thread.
        bottomUp = !onPicture;
        // The pixels are copied out at once, so the target needs no busy mark on this path.
        if (!target->ReadPixelsInto(*picture, !bottomUp)) return false;
    }
    if (onPicture) onPicture(*picture);
    out.image = std::move(picture);
    out.bottomUp = bottomUp;
    return true;
}

void VideoRecorder::DiscardUnencoded() {
    // Call this with the encoder thread joined and mutex_ not held: Discard locks it itself.
    // EncodeLoop has moved its leftovers to unread_, so queue_ can hold at most an end marker
    // pushed after it ended.
    Discard(held_);
    for (Picture& p : unread_) Discard(p);
    unread_.clear();
    queue_.clear();
    spare_.clear();
    reader_.reset();
}

void VideoRecorder::Discard(Picture& picture) {
    if (picture.drawn.fence) ReadbackContext::Drop(picture.drawn);
    if (picture.target >= 0) {
        std::lock_guard lock(mutex_);
        // Needs no notify: the one who waits for a free target is the main thread, which is also
        // the one running this.
        if (size_t(picture.target) < targetBusy_.size()) targetBusy_[size_t(picture.target)] = 0;
    }
    // Emptied, so a second Discard of the same picture does nothing.
    picture = {};
}

void VideoRecorder::Hand(Picture picture) {
    {
        std::unique_lock lock(mutex_);
        const size_t capacity = size_t(std::max(1, queueCapacity));
        bool taken = false;
        if (queue_.size() >= capacity && dropFramesWhenBehind) {
            // The frame total stays right: a last queued picture with repeat 1 that absorbs a
            // repeat of 2 is shown for 3 frames.
            queue_.back().repeat += picture.repeat;  // the picture before fills its frames
            dropped_ += picture.repeat;
        } else {
            // Also ends when the encoder is done; otherwise a failed encoder, which empties no
            // more of the queue, would block the main thread for good.
            changed_.wait(lock, [&] { return queue_.size() < capacity || encoderDone_; });
            if (!encoderDone_) {  // else the encoder failed; nothing more is written
                queue_.push_back(std::move(picture));
                taken = true;
            }
        }
        if (!taken) {
            // Discard takes mutex_ itself, and std::mutex cannot be locked twice by one thread.
            lock.unlock();
            Discard(picture);
            return;
        }
    }
    changed_.notify_all();
}

void VideoRecorder::Fail(std::string error) {
    // TakeCompletion prefers this message to the encoder's own, which will only say that the
    // recording was abandoned. The callback still comes by the usual way, through Finishing and
    // encoderDone_.
    mainError_ = std::move(error);
    Discard(held_);
    {
        std::lock_guard lock(mutex_);
        stopEncoder_ = true;
    }
    changed_.notify_all();
    state_ = State::Finishing;
}

bool VideoRecorder::TakeCompletion(VideoResult& result, std::function<void(const VideoResult&)>& callback) {
    if (state_ == State::Idle) return false;
    {
        std::lock_guard lock(mutex_);
        if (!encoderDone_) return false;
    }
    // encoderDone_ is set at the very end of EncodeLoop, so the join is short. After it, the
    // encoder's error fields can be read without the lock.
    if (encoder_.joinable()) encoder_.join();
    result = {};
    result.frames = written_.load();
    if (!mainError_.empty()) result.error = mainError_;
    else if (encoderFailed_) result.error = encoderError_;
    if (result.error.empty()) {
        result.ok = true;
        result.path = path_;
        result.duration = double(result.frames) / frameRate_;
        Log::Infof("VideoRecorder: wrote {0} ({1} frames)", path_, result.frames);
    } else {
        // The unfinished file was removed, so no frames are reported, even if some had been
        // written.
        result.frames = 0;
        Log::Errorf("VideoRecorder: {0}", result.error);
    }
    // Set to Idle before the callback is returned, so the callback itself may call Start again.
    state_ = State::Idle;
    DiscardUnencoded();
    callback = onComplete;
    return true;
}

void VideoRecorder::FinishNow() {
    if (state_ == State::Recording) {
        // Takes the frames as captured, without fitting them to the clock as Stop does. A
        // recording already in Finishing has its marker or stop flag and is only waited for.
        if (held_.has()) Hand(std::move(held_));
        held_ = {};
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(Picture{.end = true});
        }
        changed_.notify_all();
        state_ = State::Finishing;
    }
    if (encoder_.joinable()) encoder_.join();
    state_ = State::Idle;
    DiscardUnencoded();
}

void VideoRecorder::Detach() {
    FinishNow();
    // The render targets go now, because the recorder's own destructor may run after the runtime
    // is gone.
    targets_.clear();
    system_ = nullptr;
}

void VideoRecorder::ReadLoop(ReadbackContext* reader, ReadShared& shared) {
    // Binds the context to this thread. Each way out of the loop is a break, so the Release at the
    // end is reached whenever this succeeded.
    const bool reading = reader->Acquire();
    for (;;) {
        Picture picture;
        {
            std::unique_lock lock(mutex_);
            if (!reading) {
                shared.error = "the recorder's thread cannot read the pictures back (no GL context)";
                break;
            }
            const size_t capacity = size_t(std::max(1, queueCapacity));
            // Takes a picture only when ready has room, so both queues stay bounded and a slow
            // encoder holds back the main thread through queue_.
            changed_.wait(lock, [&] { return (!queue_.empty() && shared.ready.size() < capacity) || stopEncoder_ || shared.stop; });
            if (stopEncoder_ || shared.stop) break;
            picture = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();  // room in the queue
        if (picture.drawn.fence) {
            picture.image = SparePicture();
            // Waits for the GPU without holding mutex_, so the other threads keep working
            // meanwhile.
            const bool read = reader->Read(picture.drawn, *picture.image);
            std::lock_guard lock(mutex_);
            // Freed whether or not the read worked; the notify further down wakes a main thread
            // waiting in FreeTarget.
            targetBusy_[size_t(picture.target)] = 0;  // the main thread may draw into it again
            if (!read) {
                shared.error = "a picture of the video could not be read back";
                break;
            }
        }
        // Saved first, because the picture is moved away before the loop tests it.
        const bool end = picture.end;
        {
            std::lock_guard lock(mutex_);
            shared.ready.push_back(std::move(picture));
        }
        changed_.notify_all();
        if (end) break;
    }
    // The breaks on an error skip the notify inside the loop, and the encoder thread may be asleep
    // waiting for shared.error.
    changed_.notify_all();
    if (reading) reader->Release();
}

void VideoRecorder::EncodeLoop(VideoSettings s, ReadbackContext* reader) {
    Mp4Encoder encoder;
    std::string error;
    bool abandoned = false;
    // With a reader, a second thread reads the pictures back (waiting for the GPU) while this
    // one encodes the ones before; the pictures reach this thread in order through `ready`.
    ReadShared shared;
    std::thread readThread;
    if (reader) readThread = std::thread(&VideoRecorder::ReadLoop, this, reader, std::ref(shared));
    // The loop below is the same for both setups; only the queue it empties differs.
    std::deque<Picture>& source = reader ? shared.ready : queue_;
    // On failure the loop is skipped, and the cleanup below still ends the reading thread and
    // publishes the error.
    if (!encoder.Open(s)) error = encoder.error();
    while (error.empty()) {
        Picture picture;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !source.empty() || stopEncoder_ || !shared.error.empty(); });
            if (stopEncoder_) {
                abandoned = true;
                break;
            }
            // Pictures read before a failure are taken first; the reader's error counts once the
            // source has run dry.
            if (source.empty()) {
                error = shared.error;
                break;
            }
            picture = std::move(source.front());
            source.pop_front();
        }
        changed_.notify_all();  // room in the queue
        if (picture.end) {
            if (!encoder.Finish()) error = encoder.error();
            break;
        }
        const Image& img = *picture.image;
        // The onPicture hook gets the image to change and could resize it; the conversion below
        // relies on the encoder's size.
        if (img.width != encoder.width() || img.height != encoder.height()) {
            error = Format("a video frame of {0} x {1} for a video of {2} x {3}", img.width, img.height,
                           encoder.width(), encoder.height());
        } else {
            const int stride = img.width * 4;
            // For a bottom-up picture of 480 x 854 the stride is 1920 and the top row starts at
            // byte 853 * 1920 = 1637760. The stride -1920 then walks back to the start of the
            // buffer.
            const uint8_t* top = picture.bottomUp ? img.rgba.data() + size_t(img.height - 1) * size_t(stride) : img.rgba.data();
            if (!encoder.WriteFrame(top, picture.bottomUp ? -stride : stride, picture.repeat)) error = encoder.error();
        }
        written_ = encoder.framesWritten();
        {
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(picture.image));
        }
    }
    encoder.Abort();  // no-op after a successful Finish; removes the unfinished file otherwise
    if (readThread.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // shared lives on this function's stack, so the reading thread must be gone before it
            // returns, and before the leftovers of both queues are collected.
            shared.stop = true;
        }
        changed_.notify_all();
        readThread.join();
    }
    {
        std::lock_guard lock(mutex_);
        // Set under one lock with the error and unread_, so whoever sees the flag sees those too.
        // The file is already finished or removed by then.
        encoderDone_ = true;
        encoderFailed_ = abandoned || !error.empty();
        encoderError_ = abandoned ? std::string("recording abandoned") : error;
        // What was never encoded: the main thread lets go of its fences and targets.
        for (Picture& p : queue_) unread_.push_back(std::move(p));
        for (Picture& p : shared.ready) unread_.push_back(std::move(p));
        queue_.clear();
    }
    // Wakes the main thread wherever it waits: Hand, FreeTarget and WaitForEncoder all test
    // encoderDone_.
    changed_.notify_all();
}

}  // namespace engine
