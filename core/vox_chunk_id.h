#pragma once
// A chunk id of a .vox file as text for messages: printable bytes as they are, others as \xHH.
#include <cstdint>
#include <string>

namespace kiln {

inline std::string VoxChunkIdText(const uint8_t* p) {
    static const char* hex = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = p[i];
        if (c >= 0x20 && c < 0x7F) {
            s += char(c);
        } else {
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s;
}

}  // namespace kiln
