/*
 * Packs a text into one 64-bit word and reads it back. Encode tries the registered patterns first,
 * then the inline form, then a heap block that the word owns; Text undoes whichever form the low
 * two bits tell. Two process-wide tables stand behind the words: the pattern list, which only
 * grows, and the written texts that view() stores under a name's address. A name encoded before
 * its pattern was registered keeps its earlier form, so comparisons have to cope with mixed forms.
 */
#include "engine/core/object_name.h"

#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// With the other byte order the tag would sit in byte 7, where a six-character inline name needs
// its terminator.
static_assert(std::endian::native == std::endian::little, "the word's first byte is its low byte");

// Literal pieces around the numbers: pieces[0] {0} pieces[1] ({1} pieces[2] ...).
struct Pattern {
    // A pattern with n numbers uses pieces 0 to n, so three numbers fill all four; the first and
    // the last may be empty.
    std::string pieces[4];
    int numbers = 0;
};

std::vector<Pattern>& Patterns() {
    // Never destroyed, like the table in Kept, so a name that outlives static destructors can
    // still be read and released.
    static auto* p = new std::vector<Pattern>(1);  // number 0: none
    return *p;
}

// The texts of patterned names that were asked for as views, by name.
std::unordered_map<const ObjectName*, std::string>& Kept() {
    static auto* k = new std::unordered_map<const ObjectName*, std::string>();
    return *k;
}

// With three numbers of five digits at most, the longest text is 40 + 15 = 55 characters, which
// fits kTextBuffer.
constexpr size_t kMaxPatternText = 40;  // literal characters of a pattern

char* PutNumber(char* p, unsigned v) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}

std::string_view Write(uint64_t word, char* buf) {
    const Pattern& pat = Patterns()[size_t((word >> 8) & 0xffu)];
    char* p = buf;
    for (int i = 0; i <= pat.numbers; ++i) {
        const std::string& piece = pat.pieces[i];
        std::memcpy(p, piece.data(), piece.size());
        p += piece.size();
        if (i < pat.numbers) p = PutNumber(p, unsigned((word >> (16 + 16 * i)) & 0xffffu));
    }
    return std::string_view(buf, size_t(p - buf));
}

// The pattern form of s, or 0.
uint64_t PatternWord(std::string_view s) {
    const std::vector<Pattern>& pats = Patterns();
    // The lowest matching number wins. As patterns are only appended, a text that once matched
    // gives the same word ever after.
    for (size_t id = 1; id < pats.size(); ++id) {
        const Pattern& pat = pats[id];
        size_t at = 0;
        // With "Voxel ({0}, {1}, {2})" as pattern 1, "Voxel (3, 0, 12)" becomes 2 | 1 << 8 | 3 <<
        // 16 | 0 << 32 | 12 << 48, which is 0x000c000000030102.
        uint64_t word = 2u | (uint64_t(id) << 8);  // kPatterned
        bool ok = true;
        for (int i = 0; ok && i <= pat.numbers; ++i) {
            const std::string& piece = pat.pieces[i];
            // compare cuts the range at the end of s, so a text that stops early simply differs;
            // `at` never passes s.size().
            if (s.compare(at, piece.size(), piece) != 0) {
                ok = false;
                break;
            }
            at += piece.size();
            if (i == pat.numbers) break;
            // only the plain spelling, so that the name reads back exactly as given: digits
            // without a leading zero (a literal after a number never starts with a digit)
            unsigned v = 0;
            size_t digits = 0;
            // Six digits are enough to tell that a number is too large (65536 is refused below)
            // and keep v from overflowing.
            while (at < s.size() && s[at] >= '0' && s[at] <= '9' && digits < 6) {
                v = v * 10 + unsigned(s[at] - '0');
                ++at;
                ++digits;
            }
            ok = digits > 0 && v <= 0xffffu && !(digits > 1 && s[at - digits] == '0');
            word |= uint64_t(v) << (16 + 16 * i);
        }
        if (ok && at == s.size()) return word;
    }
    return 0;
}

}  // namespace

int ObjectName::RegisterPattern(std::string_view pattern) {
    Pattern p;
    size_t at = 0, literal = 0;
    while (true) {
        const size_t open = pattern.find('{', at);
        const std::string_view piece = pattern.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at);
        // Braces cannot be literal text: a stray one of either kind refuses the pattern.
        if (piece.find('}') != std::string_view::npos) return 0;
        literal += piece.size();
        p.pieces[p.numbers] = std::string(piece);
        if (open == std::string_view::npos) break;
        if (p.numbers == 3 || pattern.size() < open + 3 || pattern[open + 1] != char('0' + p.numbers) ||
            pattern[open + 2] != '}')
            return 0;
        // a number next to another, or to a digit, could not be read back
        if (p.numbers > 0 && piece.empty()) return 0;
        if (!piece.empty() && piece.back() >= '0' && piece.back() <= '9') return 0;
        ++p.numbers;
        at = open + 3;
        if (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9') return 0;
    }
    if (p.numbers == 0 || literal > kMaxPatternText) return 0;
    std::vector<Pattern>& pats = Patterns();
    // Looked up before the limit is checked, so a known pattern still gets its number when the
    // table is full.
    for (size_t id = 1; id < pats.size(); ++id) {
        bool same = pats[id].numbers == p.numbers;
        for (int i = 0; same && i <= p.numbers; ++i) same = pats[id].pieces[i] == p.pieces[i];
        if (same) return int(id);
    }
    // The number has to fit in byte 1 of the word, and 0 is taken.
    if (pats.size() > 255) return 0;
    pats.push_back(std::move(p));
    return int(pats.size() - 1);
}

uint64_t ObjectName::KeyOf(std::string_view s) { return PatternWord(s); }

uint64_t ObjectName::Encode(std::string_view s) {
    // empty() tests for a zero word, so the empty text must not take the inline form.
    if (s.empty()) return 0;
    if (uint64_t w = PatternWord(s)) return w;
    if (s.size() <= kInlineMax) {
        // "Cube" gives the low byte 1 | 4 << 2 = 17 and fills bytes 1 to 4. Byte 7 stays 0 even at
        // six characters, which terminates the text for c_str().
        uint64_t w = kInline | (uint64_t(s.size()) << 2);
        std::memcpy(reinterpret_cast<char*>(&w) + 1, s.data(), s.size());  // the rest stays 0
        return w;
    }
    // a block: the length, the characters and a terminator (its address has the low bits clear)
    char* b = static_cast<char*>(::operator new(sizeof(uint32_t) + s.size() + 1));
    const uint32_t n = uint32_t(s.size());
    std::memcpy(b, &n, sizeof n);
    std::memcpy(b + sizeof n, s.data(), s.size());
    b[sizeof n + s.size()] = '\0';
    return uint64_t(reinterpret_cast<uintptr_t>(b));
}

ObjectName::ObjectName(const ObjectName& o) {
    switch (o.word_ & 3u) {
        case kInline: word_ = o.word_; break;
        // The kept text is filed under the address of `o`; with the bit copied, this name would
        // look for an entry it doesn't have.
        case kPatterned: word_ = o.word_ & ~kKeptBit; break;
        default: {
            Buffer buf;
            // Each name owns its block, so the text is encoded anew; a pattern registered since
            // then may turn the copy into numbers.
            word_ = Encode(o.Text(buf));
        }
    }
}

ObjectName& ObjectName::operator=(const ObjectName& o) {
    if (this != &o) {
        // Copied before Release, so that a failed allocation leaves this name as it was. Zeroing
        // the word of `fresh` afterwards keeps its destructor from freeing the block handed over.
        ObjectName fresh(o);
        Release();
        word_ = fresh.word_;
        fresh.word_ = 0;
    }
    return *this;
}

ObjectName& ObjectName::operator=(std::string_view s) {
    const uint64_t fresh = Encode(s);  // (s may be this name's own text)
    Release();
    word_ = fresh;
    return *this;
}

void ObjectName::Release() {
    switch (word_ & 3u) {
        case kBlock:
            if (word_) ::operator delete(reinterpret_cast<char*>(uintptr_t(word_)));
            break;
        case kPatterned:
            if (word_ & kKeptBit) Kept().erase(this);
            break;
        default: break;
    }
    word_ = 0;
}

std::string_view ObjectName::Text(Buffer& buf) const {
    switch (word_ & 3u) {
        case kBlock: {
            if (!word_) return std::string_view("", 0);  // (c_str() gives a terminated text)
            const char* b = reinterpret_cast<const char*>(uintptr_t(word_));
            uint32_t n;
            std::memcpy(&n, b, sizeof n);
            return std::string_view(b + sizeof n, n);
        }
        case kInline:
            // The view points into the name itself, so it is good only while this object stays
            // where it is.
            return std::string_view(reinterpret_cast<const char*>(&word_) + 1, size_t((word_ >> 2) & 0x3fu));
        default:
            if (word_ & kKeptBit) return Kept().at(this);
            return Write(word_, buf);
    }
}

std::string_view ObjectName::view() const {
    if ((word_ & 3u) != kPatterned) {
        // Neither the block form nor the inline form writes to the buffer, so the view doesn't
        // point into this local.
        Buffer unused;
        return Text(unused);
    }
    if (!(word_ & kKeptBit)) {
        Buffer buf;
        // Map elements stay in place when the table grows, so views given out earlier hold while
        // other names are added. The bit is set only after the entry exists, because Text relies
        // on finding it.
        Kept()[this] = std::string(Write(word_, buf));
        word_ |= kKeptBit;
    }
    return Kept().at(this);
}

bool ObjectName::Equals(std::string_view s) const {
    Buffer buf;
    return Text(buf) == s;
}

bool operator==(const ObjectName& a, const ObjectName& b) {
    // One text has one patterned word, so comparing the words is enough. Mixed forms go through
    // the text below.
    if ((a.word_ & 3u) == ObjectName::kPatterned && (b.word_ & 3u) == ObjectName::kPatterned)
        return (a.word_ & ~ObjectName::kKeptBit) == (b.word_ & ~ObjectName::kKeptBit);
    ObjectName::Buffer buf;
    return b.Equals(a.Text(buf));
}

}  // namespace engine
