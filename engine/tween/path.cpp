/*
 * Samples a point list once into a table of cumulative distances, then answers position queries
 * from it. The constructor builds the table; Evaluate maps overall progress to a segment and a
 * local parameter, and EvaluateSegment does the geometry for both. Points and table must stay in
 * step, as the lookup derives the segment from the table index.
 */
#include "engine/tween/path.h"

#include <algorithm>

#include "engine/math/mathf.h"

namespace engine {

Path::Path(std::vector<Vector3> points, PathType type, bool constantSpeed, int samplesPerSegment)
    : points_(std::move(points)), type_(type), constantSpeed_(constantSpeed) {
    BuildTable(samplesPerSegment);
}

void Path::BuildTable(int samplesPerSegment) {
    cumulative_.clear();
    length_ = 0;
    int segments = segmentCount();
    if (segments == 0) return;
    // A straight segment needs one sample, since distance along it already grows evenly. Two
    // curved segments at 16 samples give 33 entries, counting the leading 0.
    samplesPerSegment_ = type_ == PathType::Linear ? 1 : std::max(2, samplesPerSegment);
    cumulative_.reserve(size_t(segments * samplesPerSegment_) + 1);
    cumulative_.push_back(0.0f);
    Vector3 prev = points_[0];
    double total = 0;
    for (int i = 0; i < segments; ++i) {
        for (int k = 1; k <= samplesPerSegment_; ++k) {
            Vector3 p = EvaluateSegment(i, float(k) / float(samplesPerSegment_));
            total += Vector3::Distance(prev, p);
            cumulative_.push_back(float(total));
            prev = p;
        }
    }
    length_ = float(total);
}

Vector3 Path::EvaluateSegment(int i, float s) const {
    const size_t n = points_.size();
    // Reads point i + 1 without a check, so i must lie in 0 to segmentCount() - 1.
    const Vector3& p1 = points_[size_t(i)];
    const Vector3& p2 = points_[size_t(i) + 1];
    if (s <= 0.0f) return p1;
    if (s >= 1.0f) return p2;
    if (type_ == PathType::Linear) return p1 * (1.0f - s) + p2 * s;
    // Uniform Catmull-Rom; the missing neighbours at the ends are mirrored so the curve leaves the
    // first point and reaches the last one heading along the end segments.
    Vector3 p0 = i > 0 ? points_[size_t(i) - 1] : p1 * 2.0f - p2;
    Vector3 p3 = size_t(i) + 2 < n ? points_[size_t(i) + 2] : p2 * 2.0f - p1;
    float s2 = s * s, s3 = s2 * s;
    return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) * 0.5f;
}

Vector3 Path::Evaluate(float u) const {
    if (points_.empty()) return {};
    int segments = segmentCount();
    if (segments == 0 || u <= 0.0f) return points_.front();
    if (u >= 1.0f) return points_.back();
    if (!constantSpeed_ || length_ <= 0.0f) {
        float x = u * float(segments);
        int i = std::min(segments - 1, int(x));
        return EvaluateSegment(i, x - float(i));
    }
    // Find the sample interval holding the wanted distance, then interpolate inside it.
    float d = u * length_;
    // For x positions 0, 1 and 4, the linear table is {0, 1, 4}. At u = 0.5, d is 2, so k is 2,
    // the fraction is 1/3 and segment 1 gives x = 2. Taking the first entry greater than d steps
    // over zero-length intervals left by repeated points.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    size_t k = size_t(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
    k = std::min(k, cumulative_.size() - 1);
    float d0 = cumulative_[k - 1], d1 = cumulative_[k];
    float frac = d1 > d0 ? (d - d0) / (d1 - d0) : 0.0f;
    size_t sample = k - 1;  // index of the interval's first sample
    int seg = int(sample / size_t(samplesPerSegment_));
    float local = (float(sample % size_t(samplesPerSegment_)) + frac) / float(samplesPerSegment_);
    return EvaluateSegment(seg, local);
}

}  // namespace engine
