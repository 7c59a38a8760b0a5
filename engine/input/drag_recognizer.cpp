/*
 * Turns per-frame finger movement into a continuous drag. Track averages the movement, adds it to
 * the gesture record and, while undecided, tests the total against the threshold; DirectionAgrees
 * can hold the start back. After the start it reports movement until too few fingers remain.
 * moves_ keeps each finger's own movement and has to follow the fingers as they join and lift.
 */
#include "engine/input/drag_recognizer.h"

#include <algorithm>

namespace engine {

namespace {
// Two fingers count as moving the same way when their movements are at most this far apart.
constexpr float kSameDirectionCos = 0.5f;  // 60 degrees
}  // namespace

void MotionRecognizer::OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) {
    moves_.clear();
    for (const Touch* t : touches) moves_.push_back({t->fingerId, {}});
}

bool MotionRecognizer::DirectionAgrees() const {
    if (!SameDirection() || moves_.size() < 2) return true;
    // Each finger must have moved a fair part of the threshold, all roughly the same way.
    const float least = 0.5f * CmToPixels(ThresholdCm());
    for (const auto& m : moves_)
        if (m.move.magnitude() < std::max(least, 0.5f)) return false;
    for (size_t i = 0; i < moves_.size(); ++i)
        for (size_t j = i + 1; j < moves_.size(); ++j) {
            Vector2 a = moves_[i].move, b = moves_[j].move;
            // Compares the cosine without dividing: moves (10,0) and (6,8) give a dot product of
            // 60 against 0.5 * 10 * 10 = 50, so they agree.
            if (Vector2::Dot(a, b) < kSameDirectionCos * a.magnitude() * b.magnitude()) return false;
        }
    return true;
}

void MotionRecognizer::Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) {
    Vector2 sum, centre;
    int moving = 0, remaining = 0;
    std::vector<int> lifted;
    for (const Touch* t : tracked) {
        centre += t->position;
        if (t->phase == TouchPhase::Ended) lifted.push_back(t->fingerId);
        else ++remaining;
        // A joining finger counts in the centroid but not in the movement: with two others moving
        // 4 and 8 pixels right, delta is 6 to the right.
        if (std::find(joined.begin(), joined.end(), t->fingerId) != joined.end()) {
            if (std::none_of(moves_.begin(), moves_.end(), [&](const FingerMove& m) { return m.id == t->fingerId; }))
                moves_.push_back({t->fingerId, {}});
            continue;
        }
        sum += t->deltaPosition;
        ++moving;
        for (auto& m : moves_)
            if (m.id == t->fingerId) m.move += t->deltaPosition;
    }
    const Vector2 delta = moving ? sum / float(moving) : Vector2{};
    g_.position = centre / float(tracked.size());
    g_.delta = delta;
    g_.totalMove += delta;
    g_.elapsed = f.now - g_.startTime;

    if (state() == GestureState::Possible) {
        if (remaining < MinFingers()) {
            Fail(f);
            return;
        }
        // The small slack keeps rounding from missing an exact hit. When the directions disagree
        // the attempt stays Possible and is tested again next frame.
        if (PixelsToCm(g_.totalMove.magnitude()) + 1e-6f >= ThresholdCm() && DirectionAgrees()) {
            if (!Win(f)) return;
            g_.delta = g_.totalMove;  // the first report carries the movement that reached the threshold
            if (!Emit(GestureState::Started, f)) return;
        }
    } else {
        if (remaining < MinFingers()) {
            End(f);
            return;
        }
        if (delta != Vector2{} && !Emit(GestureState::Executing, f)) return;
    }
    // Dropped only now, so that a lifting finger's last movement still counts in this frame's
    // delta.
    if (!lifted.empty()) {
        DropFingers(lifted);
        moves_.erase(std::remove_if(moves_.begin(), moves_.end(),
                                    [&](const FingerMove& m) { return std::find(lifted.begin(), lifted.end(), m.id) != lifted.end(); }),
                     moves_.end());
    }
}

}  // namespace engine
