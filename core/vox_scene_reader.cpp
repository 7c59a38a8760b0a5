/*
 * Turns the bytes of a .vox file into a VoxScene in one pass over the children of the MAIN chunk.
 * WalkChunks checks the sizes of a child before it hands the header to a callback, and the
 * callback in Read picks a parser by chunk id. Parsers read through a Cursor and run on after a
 * fault with zeros and empty strings, so Read checks once at the end of a chunk. A SIZE chunk
 * leaves its value in pendingSize for the XYZI chunk that must follow. Child and model ids are
 * stored as read; whether they point at something is not checked here.
 */
#include "core/vox_chunk_id.h"
#include "core/vox_scene_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

#include "core/vox_rotation.h"

namespace kiln {
namespace {

// Builds the little-endian value byte by byte, so neither the alignment of p nor the host's byte
// order matters: 2C 01 00 00 gives 300, FF FF FF FF gives -1. The caller must have checked that
// four bytes are there.
int32_t ReadInt(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

std::string IdText(const uint8_t* p) { return VoxChunkIdText(p); }

// Reads within one chunk's content. The first fault sets `error` (naming the chunk) and every
// later read fails too, so a parse can read on and check once.
class Cursor {
public:
    Cursor(const uint8_t* p, int64_t size, std::string what) : p_(p), size_(size), what_(std::move(what)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int64_t left() const { return size_ - pos_; }
    // Keeps the first message, since later faults may only follow from it. The name in what_ is
    // joined at once, so a later Describe does not change a stored message.
    void Fail(const std::string& message) {
        if (ok()) error_ = what_ + ": " + message;
    }
    void Describe(std::string what) { what_ = std::move(what); }

    int32_t Int(const char* field) {
        if (!ok()) return 0;
        if (left() < 4) {
            Fail(std::string(field) + " runs past the end of the chunk");
            return 0;
        }
        const int32_t v = ReadInt(p_ + pos_);
        pos_ += 4;
        return v;
    }
    // A count of items each at least `minBytes` long: refused when negative or when that many
    // could not fit in what is left.
    int32_t Count(const char* field, int64_t minBytes) {
        const int32_t n = Int(field);
        if (!ok()) return 0;
        if (n < 0) {
            Fail(std::string(field) + " is negative (" + std::to_string(n) + ")");
            return 0;
        }
        // Widened to 64 bits before multiplying, so a huge count cannot wrap round and pass. With
        // 8 bytes per item, 10 items are refused when 79 bytes are left.
        if (int64_t(n) * minBytes > left()) {
            Fail(std::string(field) + " (" + std::to_string(n) + ") runs past the end of the chunk");
            return 0;
        }
        return n;
    }
    std::string String(const char* field) {
        const int32_t n = Int(field);
        if (!ok()) return {};
        if (n < 0 || n > left()) {
            Fail(std::string("a dictionary's sizes run past the end of the chunk (") + field + " of " +
                 std::to_string(n) + " bytes, " + std::to_string(left()) + " left)");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_ + pos_), size_t(n));
        pos_ += n;
        return s;
    }
    VoxDict Dict() {
        VoxDict d;
        const int32_t n = Int("a dictionary's size");
        if (!ok()) return d;
        // An entry takes at least 8 bytes, the size fields of its key and value, so 3 entries need
        // 24 bytes left. Testing this before the reserve keeps a damaged count from asking for a
        // huge allocation.
        if (n < 0 || int64_t(n) * 8 > left()) {
            Fail("a dictionary's sizes run past the end of the chunk (" + std::to_string(n) + " entries, " +
                 std::to_string(left()) + " bytes left)");
            return d;
        }
        d.reserve(size_t(n));
        // A fault inside an entry still appends that pair, perhaps with empty strings, and then
        // ends the loop, so ok() must be checked before anything taken from the dictionary is
        // kept.
        for (int32_t i = 0; i < n && ok(); ++i) {
            std::string key = String("a key");
            std::string value = String("a value");
            d.emplace_back(std::move(key), std::move(value));
        }
        return d;
    }

private:
    const uint8_t* p_;
    int64_t size_;
    int64_t pos_ = 0;
    std::string what_;
    std::string error_;
};

// Returns a pointer into d, or null when the key is absent; d must outlive the use of the result.
const std::string* Find(const VoxDict& d, std::string_view key) {
    const std::string* found = nullptr;
    for (const auto& [k, v] : d)
        if (k == key) found = &v;  // the last one counts
    return found;
}

// Whole decimal integers separated by blanks; false on anything else.
bool ParseInts(const std::string& text, int32_t* out, int count) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && *p == ' ') ++p;
        // from_chars accepts a leading minus but no plus, skips no blanks itself, and reports a
        // value too large for int32_t as an error.
        auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc() || next == p) return false;
        p = next;
    }
    while (p < end && *p == ' ') ++p;
    // Text left over after the last number fails the whole: "1 2 3 4" is refused when count is 3.
    return p == end;
}

void ReadNodeAttributes(Cursor& c, VoxSceneNode& node) {
    const VoxDict attrs = c.Dict();
    // Only the exact text "1" hides a node; another value sets false, and a missing key leaves the
    // node's default.
    if (const std::string* h = Find(attrs, "_hidden")) node.hidden = *h == "1";
    if (const std::string* n = Find(attrs, "_name")) node.name = *n;
}

// A frame number: "_f" when given (0 or more), else the frame's place in its list.
int32_t FrameNumber(Cursor& c, const VoxDict& d, int32_t place) {
    const std::string* f = Find(d, "_f");
    // Places count from 0, so the third entry without "_f" is frame 2.
    if (!f) return place;
    int32_t v = 0;
    if (!ParseInts(*f, &v, 1) || v < 0) c.Fail("frame number \"" + *f + "\" is not a whole number of 0 or more");
    return v;
}

void ReadTransform(Cursor& c, VoxSceneNode& node) {
    node.kind = VoxSceneNode::Kind::Transform;
    ReadNodeAttributes(c, node);
    node.child = c.Int("the child node id");
    // The value is dropped, but it has to be read to move the cursor on to the layer id.
    c.Int("the reserved id");
    node.layer = c.Int("the layer id");
    const int32_t frames = c.Count("the frame count", 4);
    for (int32_t i = 0; i < frames && c.ok(); ++i) {
        const VoxDict d = c.Dict();
        VoxTransformFrame f;
        f.frame = FrameNumber(c, d, i);
        if (const std::string* r = Find(d, "_r")) {
            int32_t v = 0;
            // The range test comes before the cast to uint8_t: without it 256 would wrap to 0 and
            // be judged as a different rotation.
            if (!ParseInts(*r, &v, 1) || v < 0 || v > 255 || !VoxRotation::FromByte(uint8_t(v)))
                c.Fail("rotation \"" + *r + "\" is not a packed axis rotation");
            // After a Fail v may be out of range. The frame is still stored, but Read refuses the
            // file because the cursor is no longer ok.
            f.rotation = uint8_t(v);
        }
        if (const std::string* t = Find(d, "_t"))
            if (!ParseInts(*t, f.translation.data(), 3))
                c.Fail("translation \"" + *t + "\" is not three whole numbers");
        node.frames.push_back(f);
    }
}

void ReadGroup(Cursor& c, VoxSceneNode& node) {
    node.kind = VoxSceneNode::Kind::Group;
    ReadNodeAttributes(c, node);
    const int32_t n = c.Count("the child count", 4);
    // Count gives 0 after a fault, so a negative number never reaches this cast and becomes a huge
    // size.
    node.children.reserve(size_t(n));
    for (int32_t i = 0; i < n && c.ok(); ++i) node.children.push_back(c.Int("a child node id"));
}

void ReadShape(Cursor& c, VoxSceneNode& node) {
    node.kind = VoxSceneNode::Kind::Shape;
    ReadNodeAttributes(c, node);
    // The smallest entry is 8 bytes: a model id and the size field of an empty dictionary.
    const int32_t n = c.Count("the model count", 8);
    for (int32_t i = 0; i < n && c.ok(); ++i) {
        VoxShapeModel m;
        m.model = c.Int("a model id");
        // The temporary dictionary lives until this statement ends, which covers the pointer Find
        // returns into it.
        m.frame = FrameNumber(c, c.Dict(), i);
        node.models.push_back(m);
    }
}

// The main chunk's children: calls `each(header, contentSize, childrenSize)` for every child
// whose sizes fit; false with `error` on a fault of the chunk structure itself.
bool WalkChunks(std::span<const uint8_t> data, std::string& error,
                const std::function<bool(const uint8_t*, int64_t, int64_t)>& each) {
    const uint8_t* d = data.data();
    const int64_t size = int64_t(data.size());
    // The comma expression stores the message and then yields false; the returns below use the
    // same form.
    if (size < 8 || !IdIs(d, "VOX ")) return error = "not a .vox file (no \"VOX \" at its start)", false;
    if (size < 20 || !IdIs(d + 8, "MAIN")) return error = "damaged file: the MAIN chunk is missing", false;
    // The signature and version take 8 bytes and the MAIN header 12, so the content of MAIN starts
    // at byte 20. The sizes are kept in 64 bits because the sums below could overflow 32.
    const int64_t mainContent = ReadInt(d + 12), children = ReadInt(d + 16);
    if (mainContent < 0 || children < 0 || 20 + mainContent + children > size)
        return error = "truncated file: the MAIN chunk declares " + std::to_string(children) + " bytes of children, " +
                       std::to_string(size - 20) + " follow",
               false;
    int64_t pos = 20 + mainContent;
    // Bytes after the declared children are neither visited nor treated as an error.
    const int64_t end = pos + children;
    while (pos < end) {
        if (end - pos < 12)
            return error = "truncated file: a chunk header is cut short at byte " + std::to_string(pos), false;
        const uint8_t* h = d + pos;
        const int64_t content = ReadInt(h + 4), kids = ReadInt(h + 8);
        if (content < 0 || kids < 0 || pos + 12 + content + kids > end)
            return error = "truncated file: chunk " + IdText(h) + " at byte " + std::to_string(pos) +
                           " runs past the end of the file",
                   false;
        // A false from the callback stops the walk without a message from here. The callback in
        // Read has set one by then, and UsesSceneLayout uses this just to stop early.
        if (!each(h, content, kids)) return false;
        // Steps over the chunk's own children too, so nested chunks are not visited. A SIZE chunk
        // with 12 bytes of content and no children moves pos by 24.
        pos += 12 + content + kids;
    }
    return true;
}

// SIZE, XYZI, RGBA and PACK are not listed, so a file made of just these does not count as the
// newer layout.
bool IsSceneLayoutId(const uint8_t* h) {
    for (const char* id : {"nTRN", "nGRP", "nSHP", "LAYR", "MATL", "MATT", "rOBJ", "rCAM", "NOTE", "IMAP"})
        if (IdIs(h, id)) return true;
    return false;
}

}  // namespace

// Fills m.lo and m.hi with the smallest and largest value of each of the four record bytes.
// Without records lo stays 255 and hi stays 0, so an empty model passes the bounds test in Read,
// where sizes are at least 1.
void MeasureRecords(VoxSceneModel& m) {
    // Sixteen lanes, four records at a time (lane j holds field j % 4), kept in a vector of
    // the compiler's so the loop is vector minimum and maximum and the lanes alias nothing.
    typedef uint8_t Lanes __attribute__((vector_size(16)));
    Lanes lo, hi;
    for (int j = 0; j < 16; ++j) lo[j] = 255, hi[j] = 0;
    const uint8_t* p = m.records.data();
    // Five records give n = 20 and blocks = 16: one vector step, then bytes 16 to 19 go through
    // the second loop into lanes 0 to 3.
    const size_t n = m.records.size(), blocks = n / 16 * 16;
    for (size_t i = 0; i < blocks; i += 16) {
        Lanes v;
        std::memcpy(&v, p + i, 16);
        // The comparison makes a mask for each lane, and the conditional picks lane by lane.
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    for (size_t i = blocks; i < n; ++i) {
        lo[i % 16] = std::min<uint8_t>(lo[i % 16], p[i]);
        hi[i % 16] = std::max<uint8_t>(hi[i % 16], p[i]);
    }
    // Folds the four lanes of a field into one value: field 1 comes from lanes 1, 5, 9 and 13.
    for (size_t k = 0; k < 4; ++k) {
        m.lo[k] = std::min(std::min<uint8_t>(lo[k], lo[k + 4]), std::min<uint8_t>(lo[k + 8], lo[k + 12]));
        m.hi[k] = std::max(std::max<uint8_t>(hi[k], hi[k + 4]), std::max<uint8_t>(hi[k + 8], hi[k + 12]));
    }
}

std::optional<VoxScene> VoxSceneReader::Read(std::span<const uint8_t> data, std::string& error) {
    VoxScene scene;
    if (data.size() >= 8) std::memcpy(scene.version.data(), data.data() + 4, 4);
    std::optional<std::array<int32_t, 3>> pendingSize;
    int materials = 0;
    std::vector<std::string> ignoredKinds;
    // Lists a kind once, however many chunks of it the file has.
    auto ignore = [&](const std::string& what) {
        for (const auto& k : ignoredKinds)
            if (k == what) return;
        ignoredKinds.push_back(what);
    };

    const bool walked = WalkChunks(data, error, [&](const uint8_t* h, int64_t size, int64_t) {
        const std::string id = IdText(h);
        Cursor c(h + 12, size, "chunk " + id);
        if (IdIs(h, "SIZE")) {
            // Values in braces are evaluated left to right, so the three reads keep the file's
            // order.
            std::array<int32_t, 3> s{c.Int("x"), c.Int("y"), c.Int("z")};
            if (!c.ok()) return error = c.error(), false;
            for (int32_t v : s)
                if (v < 1 || v > kMaxModelSize)
                    return error = "model " + std::to_string(scene.models.size()) + " has the size " +
                                   std::to_string(s[0]) + " x " + std::to_string(s[1]) + " x " +
                                   std::to_string(s[2]) + ": a model is 1 to 256 voxels on each axis",
                           false;
            // Other chunks may stand between a SIZE and its XYZI, but a second SIZE may not.
            if (pendingSize) return error = "damaged file: a SIZE chunk without its XYZI chunk", false;
            pendingSize = s;
        } else if (IdIs(h, "XYZI")) {
            if (!pendingSize) return error = "damaged file: an XYZI chunk without its SIZE chunk", false;
            const int32_t n = c.Count("the voxel count", 4);
            if (!c.ok()) return error = c.error(), false;
            VoxSceneModel m;
            m.size = *pendingSize;
            // The records begin at h + 16, after the 12-byte header and the 4-byte count. Count
            // has already checked that they fit in the chunk.
            m.records = std::span<const uint8_t>(h + 16, size_t(n) * 4);
            MeasureRecords(m);
            // The maxima decide for all voxels at once: a size of 4 passes when the largest
            // coordinate is 3. The loop runs just when this fails, to find the first bad voxel for
            // the message.
            const bool inside = m.hi[0] < m.size[0] && m.hi[1] < m.size[1] && m.hi[2] < m.size[2];
            for (size_t i = 0; !inside && i < m.records.size(); i += 4) {
                const uint8_t* r = m.records.data() + i;
                if (r[0] >= m.size[0] || r[1] >= m.size[1] || r[2] >= m.size[2])
                    return error = "damaged file: model " + std::to_string(scene.models.size()) + " has the voxel (" +
                                   std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " + std::to_string(r[2]) +
                                   ") outside its size " + std::to_string(m.size[0]) + " x " +
                                   std::to_string(m.size[1]) + " x " + std::to_string(m.size[2]),
                           false;
            }
            scene.models.push_back(m);
            pendingSize.reset();
        } else if (IdIs(h, "RGBA")) {
            if (size < 1024) return error = "damaged file: chunk RGBA holds fewer than 256 colours", false;
            std::array<engine::Color32, 256> p;
            // Entry i comes from place i of the chunk, without a shift. The last byte read is
            // h[1035], the end of the 1024 bytes tested above. A later RGBA chunk replaces an
            // earlier one.
            for (size_t i = 0; i < 256; ++i) p[i] = {h[12 + 4 * i], h[13 + 4 * i], h[14 + 4 * i], h[15 + 4 * i]};
            scene.palette = p;
        } else if (IdIs(h, "nTRN") || IdIs(h, "nGRP") || IdIs(h, "nSHP")) {
            VoxSceneNode node;
            node.id = c.Int("the node id");
            // Later messages name the node. If the id itself could not be read, the stored message
            // keeps the plain chunk name.
            c.Describe("chunk " + id + " (node " + std::to_string(node.id) + ")");
            if (IdIs(h, "nTRN"))
                ReadTransform(c, node);
            else if (IdIs(h, "nGRP"))
                ReadGroup(c, node);
            else
                ReadShape(c, node);
            if (!c.ok()) return error = "damaged scene graph: " + c.error(), false;
            if (scene.nodeIndex.count(node.id))
                return error = "damaged scene graph: two nodes have the id " + std::to_string(node.id), false;
            // The size before the push_back is the index this node is about to get, so the order
            // of these two lines matters.
            scene.nodeIndex[node.id] = scene.nodes.size();
            scene.nodes.push_back(std::move(node));
        } else if (IdIs(h, "LAYR")) {
            VoxLayer layer;
            layer.id = c.Int("the layer id");
            c.Describe("chunk LAYR (layer " + std::to_string(layer.id) + ")");
            const VoxDict attrs = c.Dict();
            if (!c.ok()) return error = "damaged file: " + c.error(), false;
            if (const std::string* n = Find(attrs, "_name")) layer.name = *n;
            if (const std::string* hd = Find(attrs, "_hidden")) layer.hidden = *hd == "1";
            scene.layers.push_back(std::move(layer));
        } else if (IdIs(h, "PACK")) {
            // The model count; the models themselves say it.
        } else if (IdIs(h, "MATL") || IdIs(h, "MATT")) {
            ++materials;
        } else if (IdIs(h, "rOBJ")) {
            ignore("render settings");
        } else if (IdIs(h, "rCAM")) {
            ignore("cameras");
        } else if (IdIs(h, "NOTE")) {
            ignore("colour names");
        } else if (IdIs(h, "IMAP")) {
            ignore("the palette's display order");
        } else {
            scene.notes.push_back("skipped the unknown chunk " + id + " (" + std::to_string(size) + " bytes)");
        }
        return true;
    });
    if (!walked) return std::nullopt;
    // Catches a SIZE left open at the end of the file, which no later chunk could reveal.
    if (pendingSize) return error = "damaged file: a SIZE chunk without its XYZI chunk", std::nullopt;
    if (scene.models.empty()) return error = "damaged file: no SIZE and XYZI chunks, the file holds no model", std::nullopt;
    // Added after the walk, when the count is final, so materials come last in the list: "cameras,
    // 3 materials".
    if (materials) ignore(std::to_string(materials) + (materials == 1 ? " material" : " materials"));
    if (!ignoredKinds.empty()) {
        std::string s = "left out what the game does not show: ";
        for (size_t i = 0; i < ignoredKinds.size(); ++i) s += (i ? ", " : "") + ignoredKinds[i];
        scene.notes.insert(scene.notes.begin(), s);
    }
    return scene;
}

bool VoxSceneReader::UsesSceneLayout(std::span<const uint8_t> data) {
    std::string error;
    bool found = false;
    // The walk's result and error are dropped, so a damaged file gets the answer reached before
    // the fault.
    WalkChunks(data, error, [&](const uint8_t* h, int64_t, int64_t) {
        found = found || IsSceneLayoutId(h);
        return !found;
    });
    return found;
}

int VoxSceneReader::ModelCount(std::span<const uint8_t> data) {
    std::string error;
    int n = 0;
    WalkChunks(data, error, [&](const uint8_t* h, int64_t, int64_t) {
        // Adds 1 for a match and 0 otherwise. On a damaged file the count stops at the fault and
        // is returned as it stands.
        n += IdIs(h, "SIZE");
        return true;
    });
    return n;
}

}  // namespace kiln
