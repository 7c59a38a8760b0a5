#pragma once
// A path through points: straight segments or a Catmull-Rom curve through every point, walked by
// a normalised parameter either per segment (each segment takes the same share) or by arc length
// (constant speed).
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

class Path {
public:
    Path() = default;
    // `points` are visited in order; a path needs at least one point.
    Path(std::vector<Vector3> points, PathType type = PathType::Linear, bool constantSpeed = true,
         int samplesPerSegment = 16);

    const std::vector<Vector3>& points() const { return points_; }
    PathType type() const { return type_; }
    bool constantSpeed() const { return constantSpeed_; }
    int segmentCount() const { return points_.size() < 2 ? 0 : int(points_.size()) - 1; }
    // Length along the curve (measured on the sample polyline for curves).
    float length() const { return length_; }

    // The point at u in [0, 1]: the first point at 0 and the last at 1.
    Vector3 Evaluate(float u) const;
    // The point on segment i (from point i to point i + 1) at local parameter s in [0, 1].
    Vector3 EvaluateSegment(int i, float s) const;

private:
    void BuildTable(int samplesPerSegment);

    std::vector<Vector3> points_;
    PathType type_ = PathType::Linear;
    bool constantSpeed_ = true;
    float length_ = 0;
    // Arc-length table: cumulative distance at each sample (segment-major, uniform local steps).
    std::vector<float> cumulative_;
    int samplesPerSegment_ = 1;
};

}  // namespace engine
