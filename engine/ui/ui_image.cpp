/*
 * Builds the triangles for an image: a plain quad, a nine-part sliced frame, or a partly filled
 * shape. PopulateMesh works out the rectangle, colour and texture coordinates, fits the aspect if
 * asked, and hands them to the mesh method for the type. Sliced images without a border fall back
 * to the plain quad, and radial fills build a triangle fan from the small angle helpers at the
 * top. AddLook must record whatever these methods read, since equal fingerprints let the old
 * triangles be reused.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_fingerprint.h"

namespace engine {

namespace {

// Maps a point by its fraction across r. A side of zero length yields fraction 0 instead of a
// division by zero.
Vector2 MapUv(const Rect& r, const Rect& uv, Vector2 p) {
    float fx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f;
    float fy = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

// Where a ray from c (inside or on the edge of r) leaves r.
Vector2 ExitPoint(const Rect& r, Vector2 c, Vector2 d) {
    // Takes the nearest side the ray is heading for: from (5, 5) in a 10 by 10 square along (0.6,
    // 0.8), the top is reached at 6.25 and the right at 8.33, so it leaves at (8.75, 10).
    // Components under 1e-7 count as zero because the float cosine of 90 degrees is a tiny nonzero
    // number, which would end a ray running along an edge at once.
    float t = 1e30f;
    if (d.x > 1e-7f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * std::max(0.0f, t);
}

// fmod keeps the sign of its input, so -90 stays -90 there and needs the added turn to become 270.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

Vector2 Dir(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

}  // namespace

// Sprite pixels per local unit, relative to the canvas: a sprite at 200 on a canvas with reference
// 100 gives 2, so 128 pixels prefer 64 units.
float UiImage::pixelsPerUnit() const {
    float spritePpu = sprite ? sprite->pixelsPerUnit : 100.0f;
    float reference = 100.0f;
    if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit;
    return reference > 0 ? spritePpu / reference : 1.0f;
}

float UiImage::preferredWidth() const { return sprite ? sprite->rect.width / pixelsPerUnit() : 0.0f; }
float UiImage::preferredHeight() const { return sprite ? sprite->rect.height / pixelsPerUnit() : 0.0f; }

void UiImage::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
}

void UiImage::AddLook(UiFingerprint& f) const {
    Graphic::AddLook(f);
    f.Add(sprite.get());
    // The contents are written as well as the pointers, so editing a sprite in place also changes
    // the fingerprint.
    if (sprite) {
        f.Add(sprite->texture.get());
        if (sprite->texture) f.Add(sprite->texture->width(), float(sprite->texture->height()));
        f.Add(sprite->rect);
        f.Add(sprite->border);
        f.Add(sprite->pixelsPerUnit);
    }
    f.Add(pixelsPerUnit(), fillAmount);
    f.Add(pixelsPerUnitMultiplier);
    // Type and method take four bits each and the origin sits above them: values 2, 1 and 3 pack
    // to 2 + 16 + 768 = 786.
    f.Add(int(type) | int(fillMethod) << 4 | fillOrigin << 8);
    f.Add(int(preserveAspect) | int(fillCenter) << 1 | int(fillClockwise) << 2);
}

void UiImage::PopulateMesh(UiMesh& mesh) const {
    Rect r = rectTransform()->rect();
    Color c = drawColor();
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    mesh.SetTexture(sprite && sprite->texture ? sprite->texture.get() : nullptr);
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && type != Type::Sliced &&
        r.width > 0 && r.height > 0) {
        // Shrinks one side to the sprite's proportions and lets the pivot share out the spare
        // space. A square sprite in a 200 by 100 rectangle becomes 100 wide and, with pivot 0.5,
        // moves right by 50.
        float spriteAspect = sprite->rect.width / sprite->rect.height;
        float rectAspect = r.width / r.height;
        Vector2 pivot = rectTransform()->pivot();
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    switch (type) {
        case Type::Simple: SimpleMesh(mesh, r, uv, c); break;
        case Type::Sliced: SlicedMesh(mesh, r, uv, c); break;
        case Type::Filled: FilledMesh(mesh, r, uv, c); break;
    }
}

void UiImage::SimpleMesh(UiMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const { mesh.AddRect(r, uv, c); }

void UiImage::SlicedMesh(UiMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const {
    if (!sprite || !sprite->hasBorder() || !sprite->texture) {
        SimpleMesh(mesh, r, uv, c);
        return;
    }
    // A larger multiplier makes thinner borders; the lower limit keeps a multiplier of zero from
    // dividing by zero.
    float ppu = pixelsPerUnit() * std::max(pixelsPerUnitMultiplier, 1e-4f);
    // Borders in local units, shrunk together when the rectangle is smaller than they are.
    float bl = sprite->border.x / ppu, bb = sprite->border.y / ppu, br = sprite->border.z / ppu,
          bt = sprite->border.w / ppu;
    // Both sides shrink by one factor to keep their ratio: borders 30 and 10 in a width of 20
    // become 15 and 5, leaving the middle column empty.
    if (bl + br > r.width && bl + br > 0) {
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
    // Taken from the full pixel borders, not the shrunk ones, so a shrunk border shows its whole
    // image squeezed.
    float ul = sprite->border.x / tw, ub = sprite->border.y / th, ur = sprite->border.z / tw, ut = sprite->border.w / th;
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    float us[4] = {uv.xMin(), uv.xMin() + ul, uv.xMax() - ur, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + ub, uv.yMax() - ut, uv.yMax()};
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            if (ix == 1 && iy == 1 && !fillCenter) continue;
            Rect cell{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
            // Drops cells without area, such as the column of a missing border.
            if (cell.width <= 0 || cell.height <= 0) continue;
            mesh.AddRect(cell, {us[ix], vs[iy], us[ix + 1] - us[ix], vs[iy + 1] - vs[iy]}, c);
        }
}

void UiImage::FilledMesh(UiMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const {
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        // Rectangle and texture are cut by the same fraction, so the image is uncovered and not
        // squeezed. At 0.25 from the right, a 200 wide rectangle starting at 0 draws from 150 to
        // 200.
        Rect part = r, partUv = uv;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * amount;
            partUv.width = uv.width * amount;
            if (fillOrigin == OriginRight) {
                part.x = r.xMax() - part.width;
                partUv.x = uv.xMax() - partUv.width;
            }
        } else {
            part.height = r.height * amount;
            partUv.height = uv.height * amount;
            if (fillOrigin == OriginTop) {
                part.y = r.yMax() - part.height;
                partUv.y = uv.yMax() - partUv.height;
            }
        }
        mesh.AddRect(part, partUv, c);
        return;
    }
    if (amount >= 1.0f) {
        mesh.AddRect(r, uv, c);
        return;
    }
    // Radial: a fan around the centre point from the start ray through the corners it passes.
    Vector2 centre;
    float range = 360.0f, inward = 0.0f, start = 0.0f;
    // Brings any origin into 0 to 3 before it indexes the tables; -1 becomes 3.
    int origin = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial360) {
        centre = r.center();
        static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
        start = kStart[origin];
    } else if (fillMethod == FillMethod::Radial180) {
        // The fan is centred on the middle of one side and covers the half turn facing inward.
        // From the bottom, inward is 90 degrees, so a clockwise fill starts at 180 and ends at 0.
        range = 180.0f;
        static const float kInward[4] = {90.0f, 0.0f, -90.0f, 180.0f};  // from bottom, left, top, right
        const Vector2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                 {r.xMax(), r.center().y}};
        centre = mids[origin];
        inward = kInward[origin];
        start = fillClockwise ? inward + 90.0f : inward - 90.0f;
    } else {
        // The fan is centred on a corner and runs from one adjoining side to the other: clockwise
        // from the bottom left, it starts at 90 degrees and ends at 0.
        range = 90.0f;
        static const float kInward[4] = {45.0f, -45.0f, -135.0f, 135.0f};  // from bl, tl, tr, br
        const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()},
                                    {r.xMax(), r.yMin()}};
        centre = corners[origin];
        inward = kInward[origin];
        start = fillClockwise ? inward + 45.0f : inward - 45.0f;
    }
    float sweep = amount * range;
    float dir = fillClockwise ? -1.0f : 1.0f;
    std::vector<Vector2> rim;
    rim.push_back(ExitPoint(r, centre, Dir(start)));
    std::vector<std::pair<float, Vector2>> passed;
    const Vector2 rectCorners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    // Corners inside the sweep must become rim points, or the fan would cut straight across them.
    // For a square filled clockwise by half from the bottom, start is -90 and sweep 180; the
    // bottom left corner is 45 degrees along and the top left 135, so both are kept, while the
    // right corners at 225 and 315 are not.
    for (const Vector2& k : rectCorners) {
        Vector2 d = k - centre;
        // A corner that coincides with the centre has no direction, as happens in the quarter
        // fill.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        float rel = Wrap360((a - start) * dir);
        // Corners at either end of the sweep are left out, because the two end rays already supply
        // those points.
        if (rel > 1e-4f && rel < sweep - 1e-4f) passed.push_back({rel, k});
    }
    // The corners were visited in a fixed order, but the rim has to follow the sweep.
    std::sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& p : passed) rim.push_back(p.second);
    rim.push_back(ExitPoint(r, centre, Dir(start + dir * sweep)));
    uint32_t ci = mesh.AddVertex(centre, MapUv(r, uv, centre), c);
    uint32_t prev = mesh.AddVertex(rim[0], MapUv(r, uv, rim[0]), c);
    // Each triangle joins the centre to two neighbouring rim points, sharing vertices. The half
    // fill above has four rim points, hence five vertices and three triangles.
    for (size_t i = 1; i < rim.size(); ++i) {
        uint32_t cur = mesh.AddVertex(rim[i], MapUv(r, uv, rim[i]), c);
        mesh.AddTriangle(ci, prev, cur);
        prev = cur;
    }
}

}  // namespace engine
