#include "engine/render/instance_batch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <bit>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_pool.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_epoch.h"
#include "engine/render/backend/pipeline.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/mapped_scratch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/value_search.h"

namespace engine {

namespace {

constexpr uint32_t kPageShift = 5;  // 32 records or face entries per upload page
static_assert((1u << kPageShift) == 32, "a page's changed entries are a 32-bit mask");
constexpr uint32_t kHighlightBit = 1u << 24;
constexpr uint32_t kResplitShift = 25;
constexpr uint32_t kStaleBit = 1u << 31;  // the record changed: it is placed again and its page sent
constexpr uint32_t kAllFaces = 63u;
constexpr uint32_t kInLatticeBit = 1u << 6;
constexpr uint32_t kMovedBit = 1u << 7;  // (in faces) its transform changed since it was placed
constexpr size_t kCubesPerSend = 2048;  // whole cubes placed and sent at a time
constexpr size_t kMaxTouched = 4096;  // slots touched in a frame before the face lists are rebuilt whole

bool gDrawHiddenFaces = false;

// ---- shade palettes: the levels and covered byte of a CornerShade, shared by all records ----
// Few distinct ones exist (a model's shading uses one per curve and colour alpha), so records
// name theirs by a byte and the table goes to the shader whole.
constexpr size_t kMaxPalettes = 256;

uint64_t PaletteKey(const std::array<uint8_t, 4>& levels, uint8_t covered) {
    return uint64_t(levels[0]) | uint64_t(levels[1]) << 8 | uint64_t(levels[2]) << 16 | uint64_t(levels[3]) << 24 |
           uint64_t(covered) << 32;
}

std::vector<uint64_t>& Palettes() {
    static auto* table = new std::vector<uint64_t>{PaletteKey({255, 255, 255, 255}, 255)};  // outlives every instance
    return *table;
}

uint8_t PaletteId(const std::array<uint8_t, 4>& levels, uint8_t covered) {
    auto& table = Palettes();
    const uint64_t key = PaletteKey(levels, covered);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == key) return uint8_t(i);
    if (table.size() < kMaxPalettes) {
        table.push_back(key);
        return uint8_t(table.size() - 1);
    }
    // Full: the nearest one stands in.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Errorf("VoxelInstance: more than {0} distinct shade palettes; nearest ones are used", kMaxPalettes);
    }
    size_t best = 0;
    int bestCost = 1 << 30;
    for (size_t i = 0; i < table.size(); ++i) {
        int cost = 0;
        for (int b = 0; b < 5; ++b) cost += std::abs(int((table[i] >> (8 * b)) & 255u) - int((key >> (8 * b)) & 255u));
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return uint8_t(best);
}

CubeInstanceRecord DefaultRecord() {
    CubeInstanceRecord r{};
    r.color[0] = r.color[1] = r.color[2] = 255;
    r.shadePalette = 0;
    r.faces = kAllFaces;
    return r;
}

uint64_t ShadeBits(const CubeInstanceRecord& r) {
    return (uint64_t(r.shade[0]) | uint64_t(r.shade[1]) << 32) & CornerShade::kBitsMask;
}

}  // namespace

// ---- CornerShade ----

std::array<uint8_t, 24> CornerShade::Bytes() const {
    std::array<uint8_t, 24> out;
    for (int k = 0; k < 24; ++k) out[size_t(k)] = Byte(k);
    return out;
}

bool CornerShade::Fit(std::span<const uint8_t, 24> bytes, CornerShade& out) {
    // Values of faces whose vertices differ must be levels; faces of one value may use a
    // level too, or the covered byte.
    std::vector<uint8_t> levels;
    auto add = [&](uint8_t v) {
        if (std::find(levels.begin(), levels.end(), v) == levels.end()) levels.push_back(v);
    };
    bool uniform[6];
    for (int f = 0; f < 6; ++f) {
        const uint8_t* q = bytes.data() + 4 * f;
        uniform[f] = q[0] == q[1] && q[0] == q[2] && q[0] == q[3];
        if (!uniform[f])
            for (int k = 0; k < 4; ++k) add(q[k]);
    }
    if (levels.size() > 4) return false;
    CornerShade s;
    bool coveredUsed = false;
    for (int f = 0; f < 6; ++f) {
        if (!uniform[f]) continue;
        const uint8_t v = bytes[size_t(4 * f)];
        if (std::find(levels.begin(), levels.end(), v) != levels.end()) continue;
        if (coveredUsed && s.covered == v) continue;
        if (!coveredUsed) {
            // kept for the covered byte unless a later uniform face needs it as a level
            s.covered = v;
            coveredUsed = true;
            continue;
        }
        if (levels.size() == 4) return false;
        add(v);
    }
    for (size_t i = 0; i < 4; ++i) s.levels[i] = i < levels.size() ? levels[i] : 255;
    for (int f = 0; f < 6; ++f) {
        const uint8_t* q = bytes.data() + 4 * f;
        if (uniform[f] && coveredUsed && q[0] == s.covered) continue;
        s.bits |= uint64_t(1) << (48 + f);
        for (int k = 0; k < 4; ++k) {
            const auto idx = uint64_t(std::find(levels.begin(), levels.end(), q[k]) - levels.begin());
            s.bits |= idx << (2 * (4 * f + k));
        }
    }
    out = s;
    return true;
}

// ---- the side store: values of instances that are in no batch ----

struct VoxelInstanceStore {
    struct Entry {
        VoxelInstance* owner;
        std::shared_ptr<Material> material;
        CubeInstanceRecord record;
    };
    static std::vector<Entry>& Entries() {
        static auto* entries = new std::vector<Entry>;  // outlives every instance
        return *entries;
    }
    static void Put(VoxelInstance* v, std::shared_ptr<Material> m, const CubeInstanceRecord& r) {
        auto& e = Entries();
        v->batchNumber_ = 0;
        v->group_ = VoxelInstance::kStored;
        v->slot_ = uint32_t(e.size());
        e.push_back(Entry{v, std::move(m), r});
    }
    static Entry Take(VoxelInstance* v) {
        auto& e = Entries();
        const uint32_t slot = v->slot_;
        Entry out = std::move(e[slot]);
        if (slot + 1 != e.size()) {
            e[slot] = std::move(e.back());
            e[slot].owner->slot_ = slot;
        }
        e.pop_back();
        if (e.empty()) std::vector<Entry>().swap(e);
        v->group_ = VoxelInstance::kNoRecord;
        return out;
    }
};

// ---- the batch ----

struct InstanceBatch::Group {
    std::shared_ptr<Material> material;
    std::vector<CubeInstanceRecord> records;  // [0, drawn) are drawn, the rest kept for later
    // The instance of each record, as a handle of its pool cell (half a pointer's size).
    std::vector<uint32_t> owners;
    VoxelInstance* Owner(size_t i) const { return static_cast<VoxelInstance*>(ObjectPool::CellAt(owners[i])); }
    static uint32_t HandleOf(const VoxelInstance* v) { return ObjectPool::CellHandle(static_cast<const void*>(v)); }
    const Transform* root = nullptr;  // the batch's own
    // Where record i's instance sits in the root's space now.
    CubePlacement Place(size_t i) const { return CubePlacement::Of(Owner(i)->transform(), *root); }
    // Sends the placements of records slots[0..n) (or of records first.. first + n when slots
    // is null) to the bound buffer from entry `at` on; returns the bytes sent.
    int64_t SendPlaces(const uint32_t* slots, size_t first, size_t n, size_t at) const;
    uint32_t drawn = 0;
    std::vector<uint8_t> pageDirty;
    std::vector<uint32_t> dirtyPages;
    std::vector<uint8_t> pageStale;
    std::vector<uint32_t> stalePages;
    std::vector<uint8_t> placePageFlags;  // pages with records whose placeStale is set
    std::vector<uint32_t> placePages;
    GLuint vbo = 0, placeVbo = 0, vao = 0;
    uint64_t generation = 0;
    size_t gpuCapacity = 0;  // records the GPU buffer holds
    bool allDirty = true;
    // The face draw: per face direction, the faces of the drawn records that show it, as one
    // texel each (see PackFace) in a texture of kFaceRow texels per row (six runs one after the
    // other), drawn as indexed quads; records that cannot be packed so (turned, unevenly scaled,
    // off the half-unit grid) are drawn as whole cubes from a buffer of their own.
    GLuint faceTex = 0, faceVao = 0, oddVbo = 0, oddPlaceVbo = 0, oddVao = 0, chunkVbo = 0;
    std::vector<uint32_t> chunks;  // as the chunk buffer holds them (see Draw)
    size_t chunkCapacity = 0;
    uint64_t faceGeneration = 0;
    size_t texRows = 0, oddCapacity = 0;
    bool listsStale = true;
    bool oddStale = true;            // the whole cubes of odd records are to be gathered again
    std::vector<uint32_t> oddSlots;  // drawn records with faces that cannot be packed
    uint32_t listStart[6] = {}, listCount[6] = {};
    // Each face's run is ordered by where its faces lie along the face's axis (the face plane's
    // coordinate in the root's space), in buckets of `bucketWidth` from `bucketMin`: bucket k of
    // face f starts at bucketStart[f][k] within the run. With the camera at a coordinate, the
    // faces turned to it are one side of its bucket, plus that bucket.
    float bucketMin[6] = {}, bucketWidth[6] = {};
    std::vector<uint32_t> bucketStart[6];
    // The part of face f's run that may be turned to a camera at `view` (root space).
    std::pair<uint32_t, uint32_t> FacingRange(int f, const Vector3& view) const;
    // In-place list updates: the lists as sent (entries: the slot whose face an entry shows, or
    // kSpare: an entry that draws nothing and is free for a face that comes to its bucket), the
    // faces each slot has listed (bit 6: drawn as a whole cube instead; bit 7: the slot is
    // touched) and, per touched slot, its place when first touched since the lists were last
    // written. Too many touches, or a face that finds no spare in its bucket, rebuild the lists
    // whole.
    // (a touched slot's place is known when its instance had not moved since it was placed; else
    // `place` is where it is now, a guess that is checked against the lists)
    struct Touched {
        uint32_t slot;
        bool known;
        CubePlacement place;
    };
    std::vector<uint32_t> entries;
    std::vector<uint8_t> listed;
    std::vector<Touched> touched;
    std::vector<uint32_t> entryPageDirty;  // per page of entries: a bit per changed entry
    std::vector<uint32_t> entryDirtyPages;
    bool inPlace = false;  // entries and listed hold the lists as last written
    // slot's faces may change in the lists: note where it lies now (before it changes)
    void Touch(uint32_t slot) {
        if (listsStale) return;
        if (!inPlace || touched.size() >= kMaxTouched) {
            listsStale = true;
            return;
        }
        if (slot < listed.size() && (listed[slot] & 0x80u)) return;
        if (slot >= listed.size()) listed.resize(size_t(slot) + 1, 0);
        listed[slot] |= 0x80u;
        Touched t{slot, true, {}};
        if (slot < records.size()) {
            t.known = !(records[slot].faces & kMovedBit);
            t.place = Place(slot);
        }
        touched.push_back(t);
    }
    bool UpdateListsInPlace();
    void MarkEntry(uint32_t at) {
        const uint32_t page = at >> kPageShift;
        if (page >= entryPageDirty.size()) entryPageDirty.resize(page + 1, 0);
        if (!entryPageDirty[page]) entryDirtyPages.push_back(page);
        entryPageDirty[page] |= 1u << (at & ((1u << kPageShift) - 1u));
    }

    static void Mark(std::vector<uint8_t>& flags, std::vector<uint32_t>& list, uint32_t slot) {
        const uint32_t page = slot >> kPageShift;
        if (page >= flags.size()) flags.resize(page + 1, 0);
        if (!flags[page]) {
            flags[page] = 1;
            list.push_back(page);
        }
    }
    void MarkDirty(uint32_t slot) {
        if (slot < drawn) Mark(pageDirty, dirtyPages, slot);
    }
    void MarkStale(uint32_t slot) { Mark(pageStale, stalePages, slot); }
    // Sends what changed of the face lists (and the whole cubes of odd records); returns the bytes sent.
    int64_t UploadFaces();
    int64_t UploadLists();
    int64_t UploadOdd();
    // (places: each drawn record's GridPlace, when the caller has them)
    void SendEntries(size_t first, size_t last, const uint64_t* places = nullptr);
    // Swaps the records (and owners) of slots a and b.
    void Swap(uint32_t a, uint32_t b) {
        if (a == b) return;
        Touch(a);
        Touch(b);
        std::swap(records[a], records[b]);
        std::swap(owners[a], owners[b]);
        Owner(a)->slot_ = a;
        Owner(b)->slot_ = b;
        MarkDirty(a);
        MarkDirty(b);
        MarkPlace(a);
        MarkPlace(b);
        if (records[a].shade[1] & kStaleBit) MarkStale(a);
        if (records[b].shade[1] & kStaleBit) MarkStale(b);
    }
    ~Group() {
        gl::DeleteBuffer(vbo, generation);
        gl::DeleteBuffer(placeVbo, generation);
        gl::DeleteVertexArray(vao, generation);
        gl::DeleteTexture(faceTex, faceGeneration);
        gl::DeleteVertexArray(faceVao, faceGeneration);
        gl::DeleteBuffer(chunkVbo, faceGeneration);
        gl::DeleteBuffer(oddVbo, faceGeneration);
        gl::DeleteBuffer(oddPlaceVbo, faceGeneration);
        gl::DeleteVertexArray(oddVao, faceGeneration);
    }
    // Sends what changed of the drawn records and of their placements; returns the bytes sent.
    int64_t Upload() {
        const uint64_t gen = GraphicsDevice::generation();
        if (generation != gen || vao == 0) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &placeVbo);
            generation = gen;
            gpuCapacity = 0;
            glBindVertexArray(vao);
            SetCubeAttributes(vbo, placeVbo);
        } else {
            glBindVertexArray(vao);
        }
        if (drawn > gpuCapacity) {
            gpuCapacity = std::max(size_t(drawn) + drawn / 4, size_t(256));
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpuCapacity * sizeof(CubeInstanceRecord)), nullptr, GL_DYNAMIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, placeVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpuCapacity * sizeof(CubePlacement)), nullptr, GL_DYNAMIC_DRAW);
            allDirty = true;
        }
        int64_t sent = 0;
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (allDirty) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(drawn * sizeof(CubeInstanceRecord)), records.data());
            sent += int64_t(drawn * sizeof(CubeInstanceRecord));
        } else {
            ForEachDirtyRun([&](size_t first, size_t last) {
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(CubeInstanceRecord)),
                                GLsizeiptr((last - first) * sizeof(CubeInstanceRecord)), &records[first]);
                sent += int64_t((last - first) * sizeof(CubeInstanceRecord));
            });
        }
        for (uint32_t p : dirtyPages) pageDirty[p] = 0;
        dirtyPages.clear();
        // Placements: of every record, or of the runs of records whose placement is out of date.
        glBindBuffer(GL_ARRAY_BUFFER, placeVbo);
        if (allDirty) sent += SendPlaces(nullptr, 0, drawn, 0);
        std::sort(placePages.begin(), placePages.end());
        for (uint32_t page : placePages) {
            placePageFlags[page] = 0;
            const size_t last = std::min(records.size(), (size_t(page) + 1) << kPageShift);
            for (size_t i = size_t(page) << kPageShift; i < last;) {
                if (!records[i].placeStale) {
                    ++i;
                    continue;
                }
                size_t j = i;
                for (; j < last && records[j].placeStale; ++j) records[j].placeStale = 0;
                const size_t end = std::min(j, size_t(drawn));
                if (!allDirty && i < end) sent += SendPlaces(nullptr, i, end - i, i);
                i = j;
            }
        }
        placePages.clear();
        allDirty = false;
        return sent;
    }
    void MarkPlace(uint32_t slot) {
        records[slot].placeStale = 1;
        Mark(placePageFlags, placePages, slot);
    }
    // The instanced cube program's per-instance inputs: placements from one buffer, records from another.
    static void SetCubeAttributes(GLuint recordBuffer, GLuint placeBuffer) {
        auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
        glBindBuffer(GL_ARRAY_BUFFER, placeBuffer);
        const GLsizei placeStride = sizeof(CubePlacement);
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, placeStride, at(offsetof(CubePlacement, position)));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_SHORT, GL_TRUE, placeStride, at(offsetof(CubePlacement, rotation)));
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 3, GL_HALF_FLOAT, GL_FALSE, placeStride, at(offsetof(CubePlacement, scale)));
        glBindBuffer(GL_ARRAY_BUFFER, recordBuffer);
        const GLsizei stride = sizeof(CubeInstanceRecord);
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(CubeInstanceRecord, color)));
        glEnableVertexAttribArray(9);
        glVertexAttribIPointer(9, 2, GL_UNSIGNED_BYTE, stride, at(offsetof(CubeInstanceRecord, cellX)));
        glEnableVertexAttribArray(10);
        glVertexAttribIPointer(10, 2, GL_UNSIGNED_INT, stride, at(offsetof(CubeInstanceRecord, shade)));
        for (GLuint a = 5; a <= 10; ++a) glVertexAttribDivisor(a, 1);
    }
    // Calls send(first, last) for each run of drawn records on consecutive dirty pages.
    template <class Send>
    void ForEachDirtyRun(Send&& send) {
        std::sort(dirtyPages.begin(), dirtyPages.end());
        size_t i = 0;
        while (i < dirtyPages.size()) {
            size_t j = i;
            while (j + 1 < dirtyPages.size() && dirtyPages[j + 1] == dirtyPages[j] + 1) ++j;
            const size_t first = size_t(dirtyPages[i]) << kPageShift;
            const size_t last = std::min(size_t(drawn), (size_t(dirtyPages[j]) + 1) << kPageShift);
            if (first < last) send(first, last);
            i = j + 1;
        }
    }
};

namespace {
constexpr uint32_t kFaceRowShift = 11;  // 2048 texels per row: within what every GLES 3 device takes
constexpr uint32_t kFaceRow = 1u << kFaceRowShift;
constexpr uint32_t kSpare = 0xFFFFFFFFu;  // an entry that shows no face
constexpr uint8_t kListedOdd = 0x40;  // (0x80: touched, see Group::Touch)
constexpr uint32_t kFaceShown = 1u << 26;  // word 2 of a packed face: not a spare
constexpr uint32_t kMaxBuckets = 1024;
constexpr uint32_t kChunkFaces = 1024;  // faces per instance of the face draw (see Draw)

std::vector<uint32_t>& ChunkScratch() {
    static auto* chunks = new std::vector<uint32_t>;
    return *chunks;
}

constexpr size_t kTexelsPerSend = size_t(4) << kFaceRowShift;  // face texels packed and sent at a time

// A record's place as the face draw packs it: its grid cell (bits 0..29) and scale (half float,
// bits 32..47), or kOdd when it cannot be drawn face by face (see CubePlacement::GridCell).
constexpr uint64_t kOdd = ~uint64_t(0);
uint64_t GridPlace(const CubePlacement& p) {
    uint32_t cell;
    return p.GridCell(cell) ? uint64_t(cell) | uint64_t(p.scale[0]) << 32 : kOdd;
}

// Face f of a record at `place` (a GridPlace) as one RGBA32UI texel: word 0 its cell, word 1 its
// scale (half float) and number cell (bits 16..23, 24..31), word 2 its rgb, highlight (bit 24),
// f's re-split bit (25) and kFaceShown, word 3 the shade bytes of f's corners 0..3.
void PackFace(const CubeInstanceRecord& r, int f, uint64_t place, uint32_t* out) {
    out[0] = uint32_t(place) & 0x3FFFFFFFu;
    out[1] = (uint32_t(place >> 32) & 0xFFFFu) | uint32_t(r.cellX) << 16 | uint32_t(r.cellY) << 24;
    out[2] = uint32_t(r.color[0]) | uint32_t(r.color[1]) << 8 | uint32_t(r.color[2]) << 16 |
             (r.shade[1] & kHighlightBit) | ((r.shade[1] >> (kResplitShift + uint32_t(f))) & 1u) << 25 | kFaceShown;
    const uint64_t key = Palettes()[r.shadePalette];
    const bool exposed = (r.shade[1] >> (16 + f)) & 1u;
    uint32_t bytes = 0;
    for (int k = 0; k < 4; ++k) {
        const int v = 4 * f + k;
        const uint32_t level = (v < 16 ? r.shade[0] >> (2 * v) : r.shade[1] >> (2 * (v - 16))) & 3u;
        const uint32_t b = exposed ? uint32_t(key >> (8 * level)) & 255u : uint32_t(key >> 32) & 255u;
        bytes |= b << (8 * k);
    }
    out[3] = bytes;
}

// Where face f of a cube at `position` with `scale` lies along its axis (the unit cube's faces).
float PlaneAt(const float* position, const uint16_t* scale, int f) {
    const int axis = f / 2;
    const float h = 0.5f * FromHalf(scale[axis]);
    return position[axis] + (f % 2 == 0 ? h : -h);
}
float PlaneAt(const CubePlacement& p, int f) { return PlaneAt(p.position, p.scale, f); }
// The same of a cube at a GridPlace (the same value as of its placement).
float GridPlane(uint64_t place, int f) {
    const float h = 0.5f * FromHalf(uint16_t(place >> 32));
    const float c = GridCoordinate(uint32_t(place), f / 2);
    return c + (f % 2 == 0 ? h : -h);
}

uint32_t BucketOf(float c, int k, float bucketMin, float bucketWidth) {
    if (!std::isfinite(c)) return 0;  // drawn with the first bucket, whatever the camera
    const float b = (c - bucketMin) / bucketWidth;
    const uint32_t up = uint32_t(std::clamp(b, 0.0f, float(kMaxBuckets - 1)));
    return k % 2 == 0 ? kMaxBuckets - 1 - up : up;  // + faces from the top down
}

// The index buffer every face draw shares: corners 4i..4i+3 of face i as two triangles.
GLuint QuadIndices() {
    static GLuint ibo = 0;
    static uint64_t generation = 0;
    if (ibo != 0 && generation == GraphicsDevice::generation()) return ibo;
    std::vector<uint16_t> idx(size_t(kChunkFaces) * 6);
    constexpr uint16_t kPattern[6] = {0, 1, 2, 0, 3, 1};
    for (uint32_t i = 0; i < kChunkFaces; ++i)
        for (int k = 0; k < 6; ++k) idx[size_t(i) * 6 + size_t(k)] = uint16_t(4 * i + kPattern[k]);
    glBindVertexArray(0);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    generation = GraphicsDevice::generation();
    return ibo;
}
}  // namespace

int64_t InstanceBatch::Group::UploadFaces() {
    const uint64_t gen = GraphicsDevice::generation();
    if (faceGeneration != gen || faceTex == 0) {
        const GLuint indices = QuadIndices();
        glGenTextures(1, &faceTex);
        glGenVertexArrays(1, &faceVao);
        glGenBuffers(1, &oddVbo);
        glGenBuffers(1, &oddPlaceVbo);
        glGenVertexArrays(1, &oddVao);
        faceGeneration = gen;
        texRows = 0;
        oddCapacity = 0;
        listsStale = true;
        glGenBuffers(1, &chunkVbo);
        chunks.clear();
        chunkCapacity = 0;
        glBindVertexArray(faceVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBindBuffer(GL_ARRAY_BUFFER, chunkVbo);
        glEnableVertexAttribArray(5);
        glVertexAttribIPointer(5, 2, GL_UNSIGNED_INT, 8, nullptr);
        glVertexAttribDivisor(5, 1);
        glBindVertexArray(oddVao);
        SetCubeAttributes(oddVbo, oddPlaceVbo);
        glBindVertexArray(0);
    }
    glBindTexture(GL_TEXTURE_2D, faceTex);
    const int64_t sent = UploadLists();
    return sent + UploadOdd();
}

int64_t InstanceBatch::Group::SendPlaces(const uint32_t* slots, size_t first, size_t n, size_t at) const {
    static auto* places = new std::vector<CubePlacement>(kCubesPerSend);  // kept: one send's worth
    for (size_t done = 0; done < n;) {
        const size_t m = std::min(kCubesPerSend, n - done);
        for (size_t j = 0; j < m; ++j) (*places)[j] = Place(slots ? slots[done + j] : first + done + j);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr((at + done) * sizeof(CubePlacement)), GLsizeiptr(m * sizeof(CubePlacement)),
                        places->data());
        done += m;
    }
    return int64_t(n * sizeof(CubePlacement));
}

int64_t InstanceBatch::Group::UploadOdd() {
    if (!oddStale) return 0;
    oddStale = false;
    oddSlots.clear();
    const size_t listedDrawn = std::min(listed.size(), size_t(drawn));
    for (size_t i = 0; i < listedDrawn; ++i)
        if (listed[i] & kListedOdd) oddSlots.push_back(uint32_t(i));
    if (oddSlots.empty()) {
        if (oddSlots.capacity() > 4096) std::vector<uint32_t>().swap(oddSlots);  // the many moving ones came to rest
        return 0;
    }
    const size_t n = oddSlots.size();
    if (n > oddCapacity) {
        oddCapacity = std::max(n + n / 4, size_t(64));
        glBindBuffer(GL_ARRAY_BUFFER, oddVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(oddCapacity * sizeof(CubeInstanceRecord)), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, oddPlaceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(oddCapacity * sizeof(CubePlacement)), nullptr, GL_DYNAMIC_DRAW);
    }
    static auto* gathered = new std::vector<CubeInstanceRecord>(kCubesPerSend);  // kept: one send's worth
    glBindBuffer(GL_ARRAY_BUFFER, oddVbo);
    for (size_t done = 0; done < n;) {
        const size_t m = std::min(kCubesPerSend, n - done);
        for (size_t j = 0; j < m; ++j) (*gathered)[j] = records[oddSlots[done + j]];
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(done * sizeof(CubeInstanceRecord)), GLsizeiptr(m * sizeof(CubeInstanceRecord)),
                        gathered->data());
        done += m;
    }
    glBindBuffer(GL_ARRAY_BUFFER, oddPlaceVbo);
    return int64_t(n * sizeof(CubeInstanceRecord)) + SendPlaces(oddSlots.data(), 0, n, 0);
}

void InstanceBatch::Group::SendEntries(size_t first, size_t last, const uint64_t* places) {
    static auto* words = new std::vector<uint32_t>(kTexelsPerSend * 4);  // kept: one send's worth
    int k = 0;
    for (size_t from = first; from < last;) {
        // whole rows at once where the range allows
        const size_t to = std::min(last, (from / kTexelsPerSend + 1) * kTexelsPerSend);
        for (size_t i = from; i < to; ++i) {
            while (k < 5 && i >= size_t(listStart[k]) + listCount[k]) ++k;
            uint32_t* out = &(*words)[(i - from) * 4];
            const uint32_t e = entries[i];
            const uint64_t place = e == kSpare || e >= drawn ? kOdd : places ? places[e] : GridPlace(Place(e));
            if (place == kOdd) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            PackFace(records[e], k, place, out);
        }
        size_t at = from;
        while (at < to) {
            const size_t row = at >> kFaceRowShift, col = at & (kFaceRow - 1);
            size_t width = std::min(to - at, size_t(kFaceRow) - col), height = 1;
            if (col == 0 && width == kFaceRow) height = (to - at) >> kFaceRowShift;
            glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(col), GLint(row), GLsizei(width), GLsizei(height), GL_RGBA_INTEGER,
                            GL_UNSIGNED_INT, &(*words)[(at - from) * 4]);
            at += width * height;
        }
        from = to;
    }
}

bool InstanceBatch::Group::UpdateListsInPlace() {
    // The entry of face k in the bucket of `plane` that holds `want`; false when there is none.
    auto find = [&](int k, float plane, uint32_t want, uint32_t& at) {
        const uint32_t bucket = BucketOf(plane, k, bucketMin[k], bucketWidth[k]);
        const uint32_t last = listStart[k] + bucketStart[k][bucket + 1];
        for (uint32_t i = listStart[k] + bucketStart[k][bucket]; i < last; ++i)
            if (entries[i] == want) {
                at = i;
                return true;
            }
        return false;
    };
    // The faces `old` of slot are listed in the buckets of a cube placed at p.
    auto listedAt = [&](uint32_t slot, uint32_t old, const CubePlacement& p) {
        uint32_t i;
        for (int k = 0; k < 6; ++k)
            if (((old >> k) & 1u) && !find(k, PlaneAt(p, k), slot, i)) return false;
        return true;
    };
    // Slots whose place was not known when they were touched (their instance had moved): their
    // faces are looked for where the instance is now, then there at the unit scale (a cube that
    // began to shrink or grow), and the rest by one search of the lists, which makes their
    // entries spares.
    std::vector<uint32_t> lost;
    for (Touched& t : touched) {
        if (t.known) continue;
        const uint32_t old = listed[t.slot] & kAllFaces;
        CubePlacement unit = t.place;
        unit.scale[0] = unit.scale[1] = unit.scale[2] = ToHalf(1.0f);
        if (!old || listedAt(t.slot, old, t.place)) t.known = true;
        else if (listedAt(t.slot, old, unit)) t.known = true, t.place = unit;
        else lost.push_back(t.slot);
    }
    if (!lost.empty())
        FindValues(entries, lost, [&](size_t at, size_t) {
            entries[at] = kSpare;
            MarkEntry(uint32_t(at));
        });
    // Where each touched slot's record is now (kOdd: not drawn or not packable).
    std::vector<uint64_t> now(touched.size(), kOdd);
    for (size_t n = 0; n < touched.size(); ++n)
        if (touched[n].slot < drawn) now[n] = GridPlace(Place(touched[n].slot));
    // Faces that went or moved: their entries become spares. A face that stays where it was
    // keeps its entry, sent again (its look may have changed).
    for (size_t n = 0; n < touched.size(); ++n) {
        const Touched& t = touched[n];
        const uint8_t was = listed[t.slot];
        if (was & kListedOdd) oddStale = true;
        const uint32_t old = t.known ? was & kAllFaces : 0;
        const uint32_t keep = now[n] != kOdd && now[n] == GridPlace(t.place) ? old & records[t.slot].faces : 0;
        for (int k = 0; k < 6; ++k) {
            if (!((old >> k) & 1u)) continue;
            uint32_t i;
            if (!find(k, PlaneAt(t.place, k), t.slot, i)) return false;
            if (!((keep >> k) & 1u)) entries[i] = kSpare;
            MarkEntry(i);
        }
        listed[t.slot] = uint8_t(keep);
    }
    // Faces that came (or moved): into a spare of their bucket.
    for (size_t n = 0; n < touched.size(); ++n) {
        const uint32_t s = touched[n].slot;
        if (s >= drawn) continue;
        const CubeInstanceRecord& r = records[s];
        const uint32_t faces = r.faces & kAllFaces;
        if (!faces) continue;
        const uint64_t place = now[n];
        if (place == kOdd) {
            listed[s] = kListedOdd;
            oddStale = true;
            continue;
        }
        const uint32_t add = faces & ~uint32_t(listed[s]);
        for (int k = 0; k < 6; ++k) {
            if (!((add >> k) & 1u)) continue;
            const float c = GridPlane(place, k);
            const float at = (c - bucketMin[k]) / bucketWidth[k];
            if (!(at >= 0.0f && at < float(kMaxBuckets))) return false;  // outside the buckets (or not finite)
            uint32_t i;
            if (!find(k, c, kSpare, i)) return false;
            entries[i] = s;
            MarkEntry(i);
        }
        listed[s] = uint8_t(faces);
    }
    touched.clear();
    return true;
}

int64_t InstanceBatch::Group::UploadLists() {
    if (!listsStale) {
        if (touched.empty()) return 0;
        if (UpdateListsInPlace()) {
            // Each page sends the span from its first changed entry to its last; spans that meet
            // go in one send.
            int64_t sent = 0;
            std::sort(entryDirtyPages.begin(), entryDirtyPages.end());
            size_t first = 0, last = 0;
            auto send = [&] {
                last = std::min(last, entries.size());
                if (first < last) {
                    SendEntries(first, last);
                    sent += int64_t(last - first) * int64_t(kFaceEntryBytes);
                }
            };
            for (uint32_t page : entryDirtyPages) {
                const uint32_t mask = entryPageDirty[page];
                const size_t base = size_t(page) << kPageShift;
                const size_t from = base + size_t(std::countr_zero(mask)), to = base + 32 - size_t(std::countl_zero(mask));
                if (from != last) {
                    send();
                    first = from;
                }
                last = to;
            }
            send();
            for (uint32_t page : entryDirtyPages) entryPageDirty[page] = 0;
            entryDirtyPages.clear();
            return sent;
        }
    }
    listsStale = false;
    oddStale = true;
    for (const Touched& t : touched)
        if (t.slot < listed.size()) listed[t.slot] = 0;
    touched.clear();
    for (uint32_t page : entryDirtyPages) entryPageDirty[page] = 0;
    entryDirtyPages.clear();
    listed.assign(drawn, 0);
    // First pass: each record's place (for this rebuild only) and the range of each face's
    // planes; records that cannot be packed are drawn whole.
    MappedScratch placeScratch(size_t(drawn) * sizeof(uint64_t));
    uint64_t* places = placeScratch.as<uint64_t>();
    uint32_t counts[6] = {};
    float lo[6], hi[6];
    for (int k = 0; k < 6; ++k) lo[k] = std::numeric_limits<float>::infinity(), hi[k] = -lo[k];
    for (uint32_t i = 0; i < drawn; ++i) {
        const uint32_t faces = records[i].faces & kAllFaces;
        if (!faces) continue;
        places[i] = GridPlace(Place(i));
        if (places[i] == kOdd) {
            listed[i] = kListedOdd;
            continue;
        }
        listed[i] = uint8_t(faces);
        for (int k = 0; k < 6; ++k) {
            if (!((faces >> k) & 1u)) continue;
            ++counts[k];
            const float c = GridPlane(places[i], k);
            if (c < lo[k]) lo[k] = c;
            if (c > hi[k]) hi[k] = c;
        }
    }
    for (int k = 0; k < 6; ++k) {
        if (!(lo[k] <= hi[k])) lo[k] = hi[k] = 0.0f;  // none listed
        bucketMin[k] = lo[k];
        bucketWidth[k] = std::max((hi[k] - lo[k]) / float(kMaxBuckets - 1), 1e-6f);
        bucketStart[k].assign(kMaxBuckets + 1, 0);
    }
    // Second pass: counting sort by bucket (each listed face's bucket kept for the third).
    uint32_t live = 0;
    for (int k = 0; k < 6; ++k) live += counts[k];
    MappedScratch bucketScratch(size_t(live) * sizeof(uint32_t));
    uint32_t* bucketOfEntry = bucketScratch.as<uint32_t>();
    uint32_t n = 0;
    for (uint32_t i = 0; i < drawn; ++i) {
        const uint32_t faces = listed[i] & kAllFaces;
        if (!faces) continue;
        for (int k = 0; k < 6; ++k)
            if ((faces >> k) & 1u) {
                const uint32_t bucket = BucketOf(GridPlane(places[i], k), k, bucketMin[k], bucketWidth[k]);
                bucketOfEntry[n++] = bucket;
                ++bucketStart[k][bucket + 1];
            }
    }
    // Each bucket keeps spares for faces that come later (a 32nd more; a smaller list is rebuilt).
    uint32_t total = 0;
    for (int k = 0; k < 6; ++k) {
        listStart[k] = total;
        std::vector<uint32_t>& bs = bucketStart[k];
        for (uint32_t b = 0; b < kMaxBuckets; ++b) {
            const uint32_t c = bs[b + 1];
            bs[b + 1] = bs[b] + c + c / 32;
        }
        listCount[k] = bs[kMaxBuckets];
        total += listCount[k];
    }
    entries.assign(total, kSpare);
    {
        std::vector<uint32_t> at[6];
        for (int k = 0; k < 6; ++k) at[k].assign(bucketStart[k].begin(), bucketStart[k].end() - 1);
        n = 0;
        for (uint32_t i = 0; i < drawn; ++i) {
            const uint32_t faces = listed[i] & kAllFaces;
            if (!faces) continue;
            for (int k = 0; k < 6; ++k)
                if ((faces >> k) & 1u) entries[listStart[k] + at[k][bucketOfEntry[n++]]++] = i;
        }
    }
    inPlace = true;
    const size_t rows = std::max<size_t>((size_t(total) + kFaceRow - 1) >> kFaceRowShift, 1);
    if (rows > texRows) {
        texRows = rows + rows / 4;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, GLsizei(kFaceRow), GLsizei(texRows), 0, GL_RGBA_INTEGER,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    if (total) SendEntries(0, total, places);
    return int64_t(total) * int64_t(kFaceEntryBytes);
}

std::pair<uint32_t, uint32_t> InstanceBatch::Group::FacingRange(int f, const Vector3& view) const {
    const uint32_t n = listCount[f];
    if (bucketStart[f].size() != kMaxBuckets + 1) return {0, n};
    // + faces turn to a camera above their plane, - faces to one below; the camera's own bucket
    // (and a margin for rounding) is drawn whole and sorted out face by face in the vertex stage.
    const float c = view[f / 2];
    const float margin = 1e-3f * (1.0f + std::fabs(c));
    const float b = ((f % 2 == 0 ? c + margin : c - margin) - bucketMin[f]) / bucketWidth[f];
    if (!std::isfinite(b)) return {0, n};
    // (+ faces run from the highest bucket down, - faces from the lowest up: the faces turned to
    // the camera come nearest first, which lets the depth test skip what lies behind them.)
    if (f % 2 == 0) {
        if (b < 0.0f) return {n, n};
        const uint32_t k = uint32_t(std::min(b, float(kMaxBuckets - 1)));
        return {bucketStart[f][kMaxBuckets - 1 - k], n};
    }
    if (b >= float(kMaxBuckets)) return {n, n};
    const uint32_t k = uint32_t(std::max(b, 0.0f));
    return {bucketStart[f][k], n};
}

namespace {
// The live batches by number (0 stays empty), so an instance names its batch in two bytes.
struct BatchNumbers {
    std::vector<InstanceBatch*> byNumber{nullptr};
    std::vector<uint16_t> free;
};
BatchNumbers& Numbers() {
    static auto* numbers = new BatchNumbers();
    return *numbers;
}
}  // namespace

InstanceBatch::InstanceBatch() {
    BatchNumbers& n = Numbers();
    if (!n.free.empty()) {
        number_ = n.free.back();
        n.free.pop_back();
        n.byNumber[number_] = this;
    } else if (n.byNumber.size() <= 0xffff) {
        number_ = uint16_t(n.byNumber.size());
        n.byNumber.push_back(this);
    } else {
        Log::Error("InstanceBatch: too many batches at once; this one draws nothing");
    }
}

InstanceBatch::~InstanceBatch() {
    lattice_.Clear();
    for (auto& g : groups_)
        for (size_t i = 0; i < g->owners.size(); ++i) {
            VoxelInstance* v = g->Owner(i);
            v->batchNumber_ = 0;
            v->group_ = VoxelInstance::kNoRecord;
        }
    if (number_ != 0) {
        BatchNumbers& n = Numbers();
        n.byNumber[number_] = nullptr;
        n.free.push_back(number_);
    }
}

InstanceBatch* VoxelInstance::holder() const { return InstanceBatch::ByNumber(batchNumber_); }

InstanceBatch* InstanceBatch::ByNumber(uint16_t number) { return number ? Numbers().byNumber[number] : nullptr; }

static_assert(sizeof(VoxelInstance) <= sizeof(BoxCollider) + 8, "one per voxel: keep it small");

void InstanceBatch::Reserve(int count) {
    if (count <= 0) return;
    reserve_ = count;
}

void InstanceBatch::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    if (mesh && mesh->vertexCount() != 24) {
        Log::Errorf("InstanceBatch: a shared cube needs 24 vertices, not {0}; kept the current one", mesh->vertexCount());
        return;
    }
    mesh_ = std::move(mesh);
    // Quads 2k and 2k+1 facing +axis k and -axis k allow drawing only the faces that look at
    // the camera.
    axisPairs_ = false;
    if (mesh_) {
        const auto& n = mesh_->normals();
        const auto& v = mesh_->vertices();
        axisPairs_ = n.size() == 24;
        for (int f = 0; f < 6 && axisPairs_; ++f) {
            Vector3 want{0, 0, 0};
            want[f / 2] = f % 2 == 0 ? 1.0f : -1.0f;
            for (int k = 0; k < 4; ++k) {
                const size_t i = size_t(f * 4 + k);
                if (Vector3::Dot(n[i], want) < 0.999f || Vector3::Dot(v[i], want) <= 0.0f) axisPairs_ = false;
            }
        }
    }
    // Hidden faces are known of unit cubes only (corners at +-0.5, quads in axis pairs).
    bool unit = !mesh_ || axisPairs_;
    if (mesh_)
        for (const Vector3& c : mesh_->vertices())
            for (int a = 0; a < 3 && unit; ++a) unit = std::fabs(std::fabs(c[a]) - 0.5f) < 1e-6f;
    if (unit == unitCube_) return;
    unitCube_ = unit;
    lattice_.Clear();
    for (auto& g : groups_)
        for (uint32_t i = 0; i < g->records.size(); ++i) {
            g->records[i].faces = kAllFaces;
            g->MarkDirty(i);
            g->listsStale = true;
            MarkStale(g->Owner(i));  // joins again when it is a whole cube
        }
}

int InstanceBatch::instanceCount() const {
    int n = 0;
    for (const auto& g : groups_)
        if (g->material) n += int(g->drawn);
    return n;
}

int InstanceBatch::materialGroupCount() const {
    int n = 0;
    for (const auto& g : groups_)
        if (g->material && g->drawn > 0) ++n;
    return n;
}

void InstanceBatch::OnDestroy() {
    // Members whose objects go with this one lose their values; the others keep them in the
    // side store until a batch takes them again.
    const bool treeGoes = gameObject().destroyRequested();
    for (auto& g : groups_)
        for (size_t i = 0; i < g->owners.size(); ++i) {
            VoxelInstance* v = g->Owner(i);
            v->batchNumber_ = 0;
            v->group_ = VoxelInstance::kNoRecord;
            if (!treeGoes) {
                CubeInstanceRecord r = g->records[i];
                r.shade[1] &= ~kStaleBit;
                r.faces = kAllFaces;
                VoxelInstanceStore::Put(v, g->material, r);
            }
        }
    groups_.clear();
    lattice_.Clear();
    memberCount_ = 0;
    Renderer::OnDestroy();
}

int InstanceBatch::GroupOf(const std::shared_ptr<Material>& m) {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->material == m) return int(i);
    if (groups_.size() >= 16383) {
        Log::Error("InstanceBatch: too many materials in one batch; the instance is not drawn");
        return -1;
    }
    groups_.push_back(std::make_unique<Group>());
    Group& g = *groups_.back();
    g.material = m;
    g.root = &transform();
    if (reserve_ > 0 && m) {
        g.records.reserve(size_t(reserve_));
        g.owners.reserve(size_t(reserve_));
        reserve_ = 0;
    }
    return int(groups_.size() - 1);
}

void InstanceBatch::Add(VoxelInstance* v, const std::shared_ptr<Material>& m, const CubeInstanceRecord& r, bool drawn) {
    const int gi = number_ == 0 ? -1 : GroupOf(m);
    if (gi < 0) {
        VoxelInstanceStore::Put(v, m, r);
        return;
    }
    Group& g = *groups_[size_t(gi)];
    v->batchNumber_ = number_;
    v->group_ = int16_t(gi);
    v->slot_ = uint32_t(g.records.size());
    if (g.records.size() == g.records.capacity()) {
        // No group outgrows the batch: a model's voxels moving from one material to another
        // (all of them, in the reveal) leave the new group with room for exactly them.
        size_t members = 1;
        for (const auto& other : groups_) members += other->records.size();
        const size_t want = std::min(std::max<size_t>(16, g.records.size() * 2), members);
        g.records.reserve(want);
        g.owners.reserve(want);
    }
    g.records.push_back(r);
    g.owners.push_back(Group::HandleOf(v));
    g.records.back().shade[1] &= ~kStaleBit;
    g.records.back().faces = kAllFaces;
    g.MarkPlace(v->slot_);
    g.Touch(v->slot_);
    MarkStale(v);  // it takes its cell before the next draw
    if (drawn) {
        g.Swap(v->slot_, g.drawn);
        ++g.drawn;
        ++memberCount_;
        g.MarkDirty(v->slot_);
    }
}

CubeInstanceRecord InstanceBatch::Remove(VoxelInstance* v) {
    scene_epoch::Bump();
    Group& g = *groups_[size_t(v->group_)];
    LeaveLattice(v);
    g.Touch(v->slot_);
    if (v->slot_ < g.drawn) {
        g.Swap(v->slot_, g.drawn - 1);
        --g.drawn;
        --memberCount_;
    }
    const uint32_t last = uint32_t(g.records.size() - 1);
    g.Swap(v->slot_, last);
    CubeInstanceRecord r = g.records.back();
    g.records.pop_back();
    g.owners.pop_back();
    if (g.records.empty() && g.records.capacity() > 1024) {
        // a large group emptied (everything left or went): give its memory back
        std::vector<CubeInstanceRecord>().swap(g.records);
        std::vector<uint32_t>().swap(g.owners);
    } else if (g.records.capacity() > 4096 && g.records.size() < g.records.capacity() / 4) {
        g.records.shrink_to_fit();
        g.owners.shrink_to_fit();
    }
    v->batchNumber_ = 0;
    v->group_ = VoxelInstance::kNoRecord;
    return r;
}

void InstanceBatch::SetDrawn(VoxelInstance* v, bool drawn) {
    Group& g = *groups_[size_t(v->group_)];
    const bool now = v->slot_ < g.drawn;
    if (now == drawn) return;
    scene_epoch::Bump();
    g.Touch(v->slot_);
    if (drawn) {
        g.Swap(v->slot_, g.drawn);
        ++g.drawn;
        ++memberCount_;
        g.MarkDirty(v->slot_);
        MarkStale(v);  // takes its cell again before the next draw
    } else {
        LeaveLattice(v);
        g.Swap(v->slot_, g.drawn - 1);
        --g.drawn;
        --memberCount_;
    }
}

bool InstanceBatch::Drawn(const VoxelInstance* v) const { return v->slot_ < groups_[size_t(v->group_)]->drawn; }

void InstanceBatch::ChangeMaterial(VoxelInstance* v, std::shared_ptr<Material> m) {
    const bool drawn = Drawn(v);
    const CubeInstanceRecord r = Remove(v);
    Add(v, m, r, drawn);
}

void InstanceBatch::MarkStale(VoxelInstance* v) {
    scene_epoch::Bump();  // it looks different from the next frame on
    Group& g = *groups_[size_t(v->group_)];
    CubeInstanceRecord& r = g.records[v->slot_];
    if (r.shade[1] & kStaleBit) return;
    r.shade[1] |= kStaleBit;
    g.MarkStale(v->slot_);
}

void InstanceBatch::MarkMoved(VoxelInstance* v) {
    groups_[size_t(v->group_)]->records[v->slot_].faces |= kMovedBit;
    MarkStale(v);
}

void InstanceBatch::Changed(VoxelInstance* v) { MarkStale(v); }

CubeInstanceRecord& InstanceBatch::RecordOf(const VoxelInstance* v) const {
    return groups_[size_t(v->group_)]->records[v->slot_];
}

const std::shared_ptr<Material>& InstanceBatch::MaterialOf(const VoxelInstance* v) const {
    return groups_[size_t(v->group_)]->material;
}

CubePlacement InstanceBatch::PlaceOf(const VoxelInstance* v) const { return CubePlacement::Of(v->transform(), transform()); }

// ---- hidden faces ----

void InstanceBatch::SetDrawHiddenFaces(bool on) { gDrawHiddenFaces = on; }
bool InstanceBatch::drawHiddenFaces() { return gDrawHiddenFaces; }

uint8_t InstanceBatch::FacesDrawn(const VoxelInstance& v) {
    InstanceBatch* b = v.holder();
    if (!b) return uint8_t(kAllFaces);
    b->Refresh();
    return uint8_t(b->RecordOf(&v).faces & kAllFaces);
}

bool InstanceBatch::Solid(const VoxelInstance* v, const CubePlacement& p) const {
    if (!unitCube_) return false;
    const Material* m = MaterialOf(v).get();
    const Shader* sh = m ? m->shader() : nullptr;
    if (!sh || sh->desc().blend != BlendMode::Opaque || !sh->desc().zWrite) return false;
    return p.Unturned() && std::abs(int(p.rotation[3])) == 32767 && p.EvenScale();
}

void InstanceBatch::SetNeighbourFace(VoxelInstance* n, int face, bool shown) {
    Group& g = *groups_[size_t(n->group_)];
    CubeInstanceRecord& r = g.records[n->slot_];
    const uint32_t bit = 1u << face;
    g.Touch(n->slot_);
    r.faces = uint8_t(shown ? (r.faces | bit) : (r.faces & ~bit));
    g.MarkDirty(n->slot_);
}

void InstanceBatch::JoinLattice(VoxelInstance* v, CubeInstanceRecord& r) {
    if (r.faces & kInLatticeBit) return;
    r.faces = uint8_t((r.faces & ~kAllFaces) | kAllFaces);
    const CubePlacement p = PlaceOf(v);
    if (!Solid(v, p)) return;
    const uint32_t cell = InstanceLattice::CellOf(p.position, FromHalf(p.scale[0]));
    if (!lattice_.Insert(cell, v)) return;  // outside the lattice, or the cell is taken
    r.faces |= kInLatticeBit;
    for (int f = 0; f < 6; ++f) {
        // (every member of the lattice is where its transform says: those that moved left first)
        VoxelInstance* n = lattice_.Find(InstanceLattice::Step(cell, f / 2, f % 2 == 0 ? 1 : -1));
        if (!n || PlaceOf(n).scale[0] != p.scale[0]) continue;
        r.faces &= uint8_t(~(1u << f));
        SetNeighbourFace(n, f ^ 1, false);
    }
    groups_[size_t(v->group_)]->MarkDirty(v->slot_);
    groups_[size_t(v->group_)]->Touch(v->slot_);
}

void InstanceBatch::LeaveLattice(VoxelInstance* v) {
    if (RecordOf(v).faces & kInLatticeBit) LeaveLattice(std::span<VoxelInstance* const>(&v, 1));
}

void InstanceBatch::LeaveLattice(std::span<VoxelInstance* const> members) {
    // A member's cell is the one its transform gives, unless it moved since it took it; then it
    // is looked for there and, for one that began to shrink or grow, where it would be at the
    // unit scale, and found by a search of the table when it is in neither.
    auto cellOf = [&](VoxelInstance* v) {
        const CubePlacement p = PlaceOf(v);
        for (const float edge : {FromHalf(p.scale[0]), 1.0f}) {
            const uint32_t c = InstanceLattice::CellOf(p.position, edge);
            if (lattice_.Find(c) == v) return c;
        }
        return InstanceLattice::kNone;
    };
    uint32_t one = InstanceLattice::kNone;  // (one member, the usual case, needs no lists)
    std::vector<uint32_t> many;
    std::vector<VoxelInstance*> lost;
    std::vector<size_t> lostAt;
    for (size_t i = 0; i < members.size(); ++i) {
        const uint32_t c = cellOf(members[i]);
        if (members.size() == 1) one = c;
        else many.push_back(c);
        if (c == InstanceLattice::kNone) {
            lost.push_back(members[i]);
            lostAt.push_back(i);
        }
    }
    if (!lost.empty()) {
        std::vector<uint32_t> found(lost.size());
        lattice_.CellsOf(lost, found);
        for (size_t k = 0; k < lost.size(); ++k) (members.size() == 1 ? one : many[lostAt[k]]) = found[k];
    }
    for (size_t i = 0; i < members.size(); ++i) {
        VoxelInstance* v = members[i];
        CubeInstanceRecord& r = RecordOf(v);
        const uint32_t cell = members.size() == 1 ? one : many[i];
        r.faces = uint8_t((r.faces & kMovedBit) | kAllFaces);
        groups_[size_t(v->group_)]->MarkDirty(v->slot_);
        groups_[size_t(v->group_)]->Touch(v->slot_);
        if (cell == InstanceLattice::kNone) continue;
        lattice_.Erase(cell, v);
        // Only the cube in this cell covered the face of a neighbour turned to it.
        for (int f = 0; f < 6; ++f)
            if (VoxelInstance* n = lattice_.Find(InstanceLattice::Step(cell, f / 2, f % 2 == 0 ? 1 : -1)))
                SetNeighbourFace(n, f ^ 1, true);
    }
}

InstanceBatch::FaceCount InstanceBatch::CountFaces(const Camera& camera) {
    Refresh();
    FaceCount out;
    const Matrix4x4 toRoot = transform().localToWorldMatrix().inverse();
    const bool ortho = camera.orthographic;
    const Vector3 view = ortho ? toRoot.MultiplyVector(camera.transform().forward())
                               : toRoot.MultiplyPoint3x4(camera.transform().position());
    const bool masked = !gDrawHiddenFaces && unitCube_;
    for (const auto& gp : groups_) {
        const Group& g = *gp;
        const Shader* sh = g.material ? g.material->shader() : nullptr;
        if (!sh || g.drawn == 0) continue;
        const bool culls = sh->desc().cull == CullMode::Back;
        for (uint32_t i = 0; i < g.drawn; ++i) {
            const CubeInstanceRecord& r = g.records[i];
            const CubePlacement pl = g.Place(i);
            const uint32_t faces = masked ? (r.faces & kAllFaces) : kAllFaces;
            ++out.instances;
            const Quaternion q{pl.rotation[0] / 32767.0f, pl.rotation[1] / 32767.0f, pl.rotation[2] / 32767.0f,
                               pl.rotation[3] / 32767.0f};
            const Vector3 p{pl.position[0], pl.position[1], pl.position[2]};
            const float sc[3] = {FromHalf(pl.scale[0]), FromHalf(pl.scale[1]), FromHalf(pl.scale[2])};
            for (int f = 0; f < 6; ++f) {
                if (!(faces & (1u << f))) continue;
                ++out.faces;
                if (!culls) {
                    ++out.facingCamera;
                    continue;
                }
                Vector3 axis{0, 0, 0};
                axis[f / 2] = f % 2 == 0 ? 1.0f : -1.0f;
                const Vector3 n = q * axis;
                const float d = ortho ? -Vector3::Dot(n, view) : Vector3::Dot(n, view - (p + n * (0.5f * sc[f / 2])));
                if (d > 0.0f) ++out.facingCamera;
            }
        }
    }
    return out;
}

void InstanceBatch::Refresh() {
    bool any = false;
    for (auto& gp : groups_) any = any || !gp->stalePages.empty();
    if (!any) return;
    // Members of the lattice that moved leave their cells first, all of them: every member left
    // is then where its transform says when the others take their new cells.
    std::vector<VoxelInstance*> moved;
    for (auto& gp : groups_)
        for (uint32_t page : gp->stalePages) {
            const size_t first = size_t(page) << kPageShift;
            const size_t last = std::min(gp->records.size(), first + (size_t(1) << kPageShift));
            for (size_t i = first; i < last; ++i) {
                const CubeInstanceRecord& r = gp->records[i];
                if ((r.shade[1] & kStaleBit) && (r.faces & kMovedBit) && (r.faces & kInLatticeBit))
                    moved.push_back(gp->Owner(i));
            }
        }
    if (!moved.empty()) LeaveLattice(moved);
    int64_t n = 0;
    for (auto& gp : groups_) {
        Group& g = *gp;
        if (g.stalePages.empty()) continue;
        for (uint32_t page : g.stalePages) {
            g.pageStale[page] = 0;
            const size_t first = size_t(page) << kPageShift;
            const size_t last = std::min(g.records.size(), first + (size_t(1) << kPageShift));
            for (size_t i = first; i < last; ++i) {
                CubeInstanceRecord& r = g.records[i];
                if (!(r.shade[1] & kStaleBit)) continue;
                r.shade[1] &= ~kStaleBit;
                g.Touch(uint32_t(i));  // its faces are sent again, where it lies now
                if (r.faces & kMovedBit) g.MarkPlace(uint32_t(i));
                r.faces &= uint8_t(~kMovedBit);
                if (i < g.drawn && !(r.faces & kInLatticeBit)) JoinLattice(g.Owner(i), r);
                g.MarkDirty(uint32_t(i));
                ++n;
            }
        }
        g.stalePages.clear();
    }
    if (n > 0 && Runtime::HasCurrent()) Graphics::Get().stats().instancesRefreshed += n;
}

void InstanceBatch::Collect(const Camera& camera, RenderQueueBuilder& out) {
    Refresh();
    const float distance = Vector3::Dot(transform().position() - camera.transform().position(), camera.transform().forward());
    for (size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = *groups_[i];
        if (g.drawn == 0 || !g.material || !g.material->shader()) continue;
        out.Add(DrawItem{this, g.material.get(), g.material->renderQueue(), sortingOrder, distance, uint32_t(i)});
    }
}

namespace {
void SetInt(const ShaderProgram& p, GLint location, GLint value) {
    if (pipeline::Changed(p, location, &value, sizeof(value))) glUniform1i(location, value);
}
}  // namespace

void InstanceBatch::Draw(const DrawContext& ctx, const DrawItem& item) {
    if (item.sub >= groups_.size()) return;
    Group& g = *groups_[item.sub];
    if (g.drawn == 0 || !g.material) return;
    const Shader* shader = g.material->shader();
    if (!shader) return;
    if (!mesh_) SetSharedMesh(Mesh::CreateCube(1.0f, cellSize_));
    // Faces alone (those not against a neighbour, from per-face lists) when the cube is the unit
    // cube; else whole cubes from the record buffer.
    const bool faceDraw = !gDrawHiddenFaces && unitCube_ && axisPairs_;
    const Matrix4x4 toWorld = transform().localToWorldMatrix();
    // Back faces are culled: draw only the faces turned to the camera when the cube allows it.
    const bool frontOnly = axisPairs_ && shader->desc().cull == CullMode::Back;
    const bool ortho = ctx.camera->orthographic;
    Vector3 view{};
    if (frontOnly) {
        const Matrix4x4 toRoot = toWorld.inverse();
        view = ortho ? toRoot.MultiplyVector(ctx.camera->transform().forward()) : toRoot.MultiplyPoint3x4(ctx.cameraPosition);
    }
    // The program of `variant` with the cube, the instances' frame, the camera and the material set.
    auto use = [&](ShaderVariant variant) -> const ShaderProgram* {
        const ShaderProgram* p = pipeline::Use(*shader, variant);
        if (!p) return nullptr;
        float a[24 * 4], b[24 * 4];
        const auto& vs = mesh_->vertices();
        const auto& ns = mesh_->normals();
        const auto& uv = mesh_->uv();
        for (size_t k = 0; k < 24; ++k) {
            Vector3 pos = vs[k];
            Vector3 n = ns.empty() ? Vector3{} : ns[k];
            Vector2 t = uv.empty() ? Vector2{} : uv[k];
            a[k * 4] = pos.x; a[k * 4 + 1] = pos.y; a[k * 4 + 2] = pos.z; a[k * 4 + 3] = t.x;
            b[k * 4] = n.x; b[k * 4 + 1] = n.y; b[k * 4 + 2] = n.z; b[k * 4 + 3] = t.y;
        }
        // (each value only when the program does not hold it already: a frame that changes
        // nothing sends nothing)
        if (pipeline::Changed(*p, p->cubeA, a, sizeof(a))) glUniform4fv(p->cubeA, 24, a);
        if (pipeline::Changed(*p, p->cubeB, b, sizeof(b))) glUniform4fv(p->cubeB, 24, b);
        if (pipeline::Changed(*p, p->cellSize, &cellSize_, sizeof(cellSize_))) glUniform1f(p->cellSize, cellSize_);
        // The shade palettes: entry i in components 2 (i % 2) and 2 (i % 2) + 1 of vector i / 2. The
        // table only grows, so a program that holds as many entries holds them all.
        const auto& palettes = Palettes();
        if (p->shadePalettes >= 0 && p->palettesSent != palettes.size()) {
            uint32_t table[kMaxPalettes * 2];
            for (size_t i = 0; i < palettes.size(); ++i) {
                table[2 * i] = uint32_t(palettes[i]);
                table[2 * i + 1] = uint32_t(palettes[i] >> 32);
            }
            if (palettes.size() % 2) table[2 * palettes.size()] = table[2 * palettes.size() + 1] = 0;
            glUniform4uiv(p->shadePalettes, GLsizei((palettes.size() + 1) / 2), table);
            p->palettesSent = palettes.size();
        }
        SetInt(*p, p->frontFaces, frontOnly ? 1 : 0);
        if (frontOnly) {
            SetInt(*p, p->perspective, ortho ? 0 : 1);
            if (pipeline::Changed(*p, p->viewRoot, &view, sizeof(view))) glUniform3f(p->viewRoot, view.x, view.y, view.z);
        }
        pipeline::SetMatrix(*p, p->objectToWorld, toWorld);
        pipeline::SetMatrix(*p, p->matrixVP, ctx.viewProjection);
        pipeline::BindValues(*p, *shader, g.material.get());
        pipeline::ApplyStates(shader->desc());
        return p;
    };
    RenderStats& stats = Graphics::Get().stats();
    // Whole cubes of `count` records from the buffer bound to vao.
    auto drawCubes = [&](GLuint vao, uint32_t count) {
        glBindVertexArray(vao);
        const auto t0 = std::chrono::steady_clock::now();
        glDrawArraysInstanced(GL_TRIANGLES, 0, frontOnly ? 18 : 36, GLsizei(count));
        stats.drawCallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        glBindVertexArray(0);
        stats.drawCalls += 1;
        stats.trianglesDrawn += int64_t(count) * (frontOnly ? 6 : 12);
    };
    if (!faceDraw) {
        if (!use(ShaderVariant::InstancedCube)) return;
        stats.bytesUploaded += g.Upload();
        drawCubes(g.vao, g.drawn);
        stats.instancesDrawn += int64_t(g.drawn);
        return;
    }
    const ShaderProgram* p = use(ShaderVariant::InstancedFace);
    if (!p) return;
    constexpr int kFaceUnit = 15;  // above the units materials use
    glActiveTexture(GL_TEXTURE0 + kFaceUnit);
    stats.bytesUploaded += g.UploadFaces();
    SetInt(*p, p->faces, kFaceUnit);
    stats.instancesDrawn += int64_t(g.drawn);
    // The parts of the lists to draw, in chunks of at most kChunkFaces faces: (first face, count
    // | direction << 16) each, drawn as the instances of one call.
    std::vector<uint32_t>& chunks = ChunkScratch();
    chunks.clear();
    int64_t facesSent = 0;
    for (int f = 0; f < 6; ++f) {
        if (g.listCount[f] == 0) continue;
        // Seen along one direction, unturned cubes turn a face to the camera all or none; seen
        // from a point, those on the camera's side of their plane (the rest of the camera's own
        // bucket is culled as back faces).
        std::pair<uint32_t, uint32_t> range{0, g.listCount[f]};
        if (frontOnly && ortho) {
            const float d = view[f / 2];
            if (f % 2 == 0 ? !(d < 0.0f) : !(d > 0.0f)) continue;
        } else if (frontOnly) {
            range = g.FacingRange(f, view);
        }
        for (uint32_t at = range.first; at < range.second; at += kChunkFaces) {
            const uint32_t count = std::min(kChunkFaces, range.second - at);
            chunks.push_back(g.listStart[f] + at);
            chunks.push_back(count | uint32_t(f) << 16);
            facesSent += count;
        }
    }
    glBindVertexArray(g.faceVao);
    if (chunks != g.chunks) {  // the camera turned or moved, or the lists changed
        g.chunks = chunks;
        glBindBuffer(GL_ARRAY_BUFFER, g.chunkVbo);
        if (chunks.size() > g.chunkCapacity) {
            g.chunkCapacity = chunks.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.chunkCapacity * 4), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(chunks.size() * 4), chunks.data());
        stats.bytesUploaded += int64_t(chunks.size() * 4);
    }
    if (!chunks.empty()) {
        const auto t0 = std::chrono::steady_clock::now();
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(kChunkFaces * 6), GL_UNSIGNED_SHORT, nullptr, GLsizei(chunks.size() / 2));
        stats.drawCallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stats.drawCalls += 1;
        stats.trianglesDrawn += facesSent * 2;
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    // Records the face texels cannot show: whole cubes.
    if (!g.oddSlots.empty() && use(ShaderVariant::InstancedCube)) drawCubes(g.oddVao, uint32_t(g.oddSlots.size()));
}

// ---- VoxelInstance ----

VoxelInstance::~VoxelInstance() { Drop(); }

const CubeInstanceRecord* VoxelInstance::Record() const {
    if (holder()) return &holder()->RecordOf(this);
    if (group_ == kStored) return &VoxelInstanceStore::Entries()[slot_].record;
    return nullptr;
}

namespace {
// The batch an instance under `parent` belongs to: its nearest ancestor's, else a new one on
// the parent. A model's voxels ask one after the other with the same parent: the last answer is
// kept while it is a batch on that parent itself (then it is the nearest).
InstanceBatch* HomeOf(Transform* parent) {
    if (!parent) return nullptr;
    static uint16_t lastNumber = 0;
    if (InstanceBatch* last = InstanceBatch::ByNumber(lastNumber); last && &last->transform() == parent &&
                                                                  !last->destroyRequested())
        return last;
    InstanceBatch* b = parent->gameObject().GetComponentInParent<InstanceBatch>();
    if (!b && !parent->gameObject().destroyRequested()) b = parent->gameObject().AddComponent<InstanceBatch>();
    lastNumber = b ? b->number() : 0;
    return b;
}
}  // namespace

void VoxelInstance::MakeRecord(std::shared_ptr<Material> m) {
    if (InstanceBatch* b = HomeOf(transform().parent())) b->Add(this, m, DefaultRecord(), joined_);
    else VoxelInstanceStore::Put(this, std::move(m), DefaultRecord());
}

CubeInstanceRecord& VoxelInstance::OwnRecord() {
    if (!holder() && group_ != kStored) MakeRecord(nullptr);
    if (holder()) return holder()->RecordOf(this);
    return VoxelInstanceStore::Entries()[slot_].record;
}

void VoxelInstance::Changed() {
    if (holder()) holder()->Changed(this);
}

void VoxelInstance::Drop() {
    if (holder()) holder()->Remove(this);
    else if (group_ == kStored) VoxelInstanceStore::Take(this);
    batchNumber_ = 0;
    group_ = kNoRecord;
}

void VoxelInstance::Rehome() {
    Transform* parent = transform().parent();
    if (!holder() && group_ != kStored && !joined_) return;  // nothing to keep, not drawn
    if (InstanceBatch* h = holder(); h && parent == &h->transform()) {
        // still under the batch's own object: the nearest batch, no search
        h->SetDrawn(this, joined_);
        h->MarkMoved(this);
        return;
    }
    InstanceBatch* home = HomeOf(parent);
    if (holder() && home == holder()) {
        holder()->SetDrawn(this, joined_);
        holder()->MarkMoved(this);
        return;
    }
    if (!holder() && group_ == kStored && !home) return;
    std::shared_ptr<Material> m;
    CubeInstanceRecord r = DefaultRecord();
    if (holder()) {
        m = holder()->MaterialOf(this);
        r = holder()->Remove(this);
    } else if (group_ == kStored) {
        VoxelInstanceStore::Entry e = VoxelInstanceStore::Take(this);
        m = std::move(e.material);
        r = e.record;
    }
    r.shade[1] &= ~kStaleBit;
    if (home) home->Add(this, m, r, joined_);
    else VoxelInstanceStore::Put(this, std::move(m), r);
}

InstanceBatch* VoxelInstance::batch() const { return holder() && joined_ ? holder() : nullptr; }

void VoxelInstance::OnEnable() {
    BoxCollider::OnEnable();
    joined_ = true;
    Rehome();
}

void VoxelInstance::OnDisable() {
    BoxCollider::OnDisable();
    joined_ = false;
    if (holder()) holder()->SetDrawn(this, false);
}

void VoxelInstance::OnDestroy() {
    BoxCollider::OnDestroy();
    joined_ = false;
    Drop();
}

void VoxelInstance::OnTransformChanged() {
    BoxCollider::OnTransformChanged();
    if (!holder()) {
        if (group_ == kStored) Rehome();  // a parent may now give it a batch
        return;
    }
    const Transform* parent = transform().parent();
    if (parent == &holder()->transform()) {
        holder()->MarkMoved(this);
        return;
    }
    Rehome();
}

const std::shared_ptr<Material>& VoxelInstance::material() const {
    static const std::shared_ptr<Material> none;
    if (holder()) return holder()->MaterialOf(this);
    if (group_ == kStored) return VoxelInstanceStore::Entries()[slot_].material;
    return none;
}

void VoxelInstance::SetMaterial(std::shared_ptr<Material> m) {
    if (m == material()) return;
    if (!holder() && group_ != kStored) MakeRecord(std::move(m));
    else if (holder()) holder()->ChangeMaterial(this, std::move(m));
    else VoxelInstanceStore::Entries()[slot_].material = std::move(m);
}

Color32 VoxelInstance::color() const {
    const CubeInstanceRecord* r = Record();
    return r ? Color32{r->color[0], r->color[1], r->color[2], 255} : Color32{255, 255, 255, 255};
}

void VoxelInstance::SetColor(Color32 c) {
    c.a = 255;
    if (c == color()) return;
    CubeInstanceRecord& r = OwnRecord();
    r.color[0] = c.r;
    r.color[1] = c.g;
    r.color[2] = c.b;
    Changed();
}

CornerShade VoxelInstance::cornerShade() const {
    const CubeInstanceRecord* r = Record();
    if (!r) return {};
    const uint64_t key = Palettes()[r->shadePalette];
    CornerShade s;
    for (size_t i = 0; i < 4; ++i) s.levels[i] = uint8_t(key >> (8 * i));
    s.covered = uint8_t(key >> 32);
    s.bits = ShadeBits(*r);
    return s;
}

void VoxelInstance::SetShade(const CornerShade& s) {
    const uint64_t bits = s.bits & CornerShade::kBitsMask;
    const CubeInstanceRecord* now = Record();
    const uint8_t id = PaletteId(s.levels, s.covered);
    if (now ? (now->shadePalette == id && ShadeBits(*now) == bits) : (id == 0 && s.Shows(CornerShade{}))) return;
    CubeInstanceRecord& r = OwnRecord();
    r.shadePalette = id;
    r.shade[0] = uint32_t(bits);
    r.shade[1] = (r.shade[1] & ~0x3FFFFFu) | uint32_t(bits >> 32);
    Changed();
}

void VoxelInstance::SetVertexColors(std::span<const Color> colors) {
    if (colors.size() != 24) {
        Log::Errorf("VoxelInstance.SetVertexColors: {0} colours given, 24 expected", colors.size());
        return;
    }
    std::array<uint8_t, 24> bytes;
    for (size_t i = 0; i < 24; ++i) bytes[i] = Color32::From(colors[i]).a;
    SetColor(Color32::From(colors[0]));
    CornerShade s;
    if (!CornerShade::Fit(bytes, s)) {
        Log::Error("VoxelInstance.SetVertexColors: the alphas are no corner shading (more than five values, "
                   "or more than four on faces whose corners differ); shading kept");
        return;
    }
    SetShade(s);
}

int VoxelInstance::numberCellX() const {
    const CubeInstanceRecord* r = Record();
    return r ? r->cellX : 0;
}

int VoxelInstance::numberCellY() const {
    const CubeInstanceRecord* r = Record();
    return r ? r->cellY : 0;
}

void VoxelInstance::SetNumberCell(int cellX, int cellY) {
    const uint8_t x = uint8_t(std::clamp(cellX, 0, 255)), y = uint8_t(std::clamp(cellY, 0, 255));
    if (x == numberCellX() && y == numberCellY()) return;
    CubeInstanceRecord& r = OwnRecord();
    r.cellX = x;
    r.cellY = y;
    Changed();
}

bool VoxelInstance::highlight() const {
    const CubeInstanceRecord* r = Record();
    return r && (r->shade[1] & kHighlightBit);
}

void VoxelInstance::SetHighlight(bool on) {
    if (on == highlight()) return;
    CubeInstanceRecord& r = OwnRecord();
    r.shade[1] = on ? (r.shade[1] | kHighlightBit) : (r.shade[1] & ~kHighlightBit);
    Changed();
}

uint8_t VoxelInstance::resplitMask() const {
    const CubeInstanceRecord* r = Record();
    return r ? uint8_t((r->shade[1] >> kResplitShift) & 63u) : 0;
}

void VoxelInstance::SetLook(const Look& look) {
    const uint64_t bits = look.shade.bits & CornerShade::kBitsMask;
    const uint8_t palette = PaletteId(look.shade.levels, look.shade.covered);
    CubeInstanceRecord& r = OwnRecord();
    r.color[0] = look.color.r;
    r.color[1] = look.color.g;
    r.color[2] = look.color.b;
    r.shadePalette = palette;
    r.cellX = look.cellX;
    r.cellY = look.cellY;
    r.shade[0] = uint32_t(bits);
    uint32_t word = (r.shade[1] & ~0x3FFFFFu) | uint32_t(bits >> 32);
    word = (word & ~(63u << kResplitShift)) | uint32_t(look.resplitMask & 63u) << kResplitShift;
    r.shade[1] = look.highlight ? (word | kHighlightBit) : (word & ~kHighlightBit);
    Changed();
}

void VoxelInstance::SetResplitMask(uint8_t mask) {
    mask &= 63u;
    if (mask == resplitMask()) return;
    CubeInstanceRecord& r = OwnRecord();
    r.shade[1] = (r.shade[1] & ~(63u << kResplitShift)) | uint32_t(mask) << kResplitShift;
    Changed();
}

}  // namespace engine
