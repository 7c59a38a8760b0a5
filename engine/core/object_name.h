#pragma once
// The name of a scene object, kept in one word inside the object:
//
//   - up to six characters inside the word;
//   - a name that a registered pattern spells with small numbers ("Voxel (3, 0, 12)" is the
//     pattern "Voxel ({0}, {1}, {2})" with 3, 0 and 12) as the pattern's number and the numbers:
//     its text is written when it is asked for, so very many such objects (a model's voxels)
//     keep no text at all;
//   - any other name in a block of its own.
//
// A name reads and compares as its text, whichever form it has. Comparing, hashing and writing a
// name into a caller's buffer (Text) never keep anything; view() gives a view that stays valid
// as long as the name is unchanged, and for a patterned name it keeps the written text beside
// (given up with the name). Code that walks many objects compares or uses Text, not view().
//
// For the main thread only, like the objects themselves.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

class ObjectName {
public:
    // Room for any name Text writes from a pattern.
    static constexpr size_t kTextBuffer = 64;
    using Buffer = char[kTextBuffer];

    // Registers a pattern: literal text with the placeholders {0}, {1}, {2} (one to three of
    // them, in this order, none next to another). Names that read as the pattern with numbers
    // 0 to 65535 written plainly (no sign, no leading zero) are kept as numbers from then on.
    // Returns the pattern's number (registering the same pattern again returns it again), or
    // 0 when the pattern is refused (malformed, too long, or 255 patterns known).
    static int RegisterPattern(std::string_view pattern);

    ObjectName() noexcept = default;
    ObjectName(std::string_view s) { word_ = Encode(s); }
    ~ObjectName() { Release(); }
    ObjectName(const ObjectName& o);
    ObjectName& operator=(const ObjectName& o);
    ObjectName& operator=(std::string_view s);

    // The text in `buf`, or where it is kept (valid while the name and buf are unchanged).
    std::string_view Text(Buffer& buf) const;
    std::string str() const {
        Buffer buf;
        return std::string(Text(buf));
    }
    // A view of the text that lasts as long as the name is unchanged (see above).
    std::string_view view() const;
    const char* c_str() const { return view().data(); }
    explicit operator std::string_view() const { return view(); }
    explicit operator std::string() const { return str(); }
    size_t size() const {
        Buffer buf;
        return Text(buf).size();
    }
    bool empty() const { return word_ == 0; }
    // True when the name is kept as a pattern and its numbers (for tests of the memory use).
    bool patterned() const { return (word_ & 3u) == kPatterned; }
    // A number that stands for a text a pattern spells, the same for the name and for its text
    // (KeyOf), so that a table can hash such names without writing them; 0 for other texts.
    uint64_t key() const { return patterned() ? (word_ & ~kKeptBit) : 0; }
    static uint64_t KeyOf(std::string_view s);
    // The same as == text, with KeyOf(text) worked out by the caller (who compares one text with
    // many names): names kept as numbers compare without writing their text.
    bool Matches(std::string_view text, uint64_t textKey) const {
        if (const uint64_t k = key()) return k == textKey;
        return Equals(text);
    }

    friend bool operator==(const ObjectName& a, std::string_view b) { return a.Equals(b); }
    friend bool operator==(const ObjectName& a, const char* b) { return a.Equals(b); }
    friend bool operator==(const ObjectName& a, const std::string& b) { return a.Equals(b); }
    friend bool operator==(const ObjectName& a, const ObjectName& b);
    friend std::ostream& operator<<(std::ostream& out, const ObjectName& n) {
        Buffer buf;
        return out << n.Text(buf);
    }
    friend std::string operator+(const std::string& a, const ObjectName& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const ObjectName& b) { return a + b.str(); }
    friend std::string operator+(const ObjectName& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const ObjectName& a, const char* b) { return a.str() + b; }

private:
    // Low two bits of the word: 0 a block address (or 0: the empty name), 1 inline text
    // (bits 2..7 its length, bytes 1..7 the characters and a terminator), 2 a pattern (bit 2:
    // its text is kept beside; byte 1 the pattern's number; bytes 2..7 three 16-bit numbers).
    static constexpr uint64_t kBlock = 0, kInline = 1, kPatterned = 2;
    static constexpr uint64_t kKeptBit = 4;
    static constexpr size_t kInlineMax = 6;

    static uint64_t Encode(std::string_view s);
    bool Equals(std::string_view s) const;
    void Release();

    mutable uint64_t word_ = 0;  // (view() notes in it that the text is kept)
};
static_assert(sizeof(ObjectName) == 8);

}  // namespace engine
