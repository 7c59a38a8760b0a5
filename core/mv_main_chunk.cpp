/*
 * Converts the default palette bytes to float colours once, on first use, and returns that same
 * table afterwards.
 */
#include "core/mv_main_chunk.h"

#include "core/default_palette.h"

namespace kiln {

const Palette& MVMainChunk::DefaultPalatte() {
    static const Palette palette = [] {
        Palette p;
        const auto& bytes = DefaultPaletteBytes();
        for (size_t i = 0; i < p.size(); ++i) p[i] = bytes[i].ToColor();
        return p;
    }();
    return palette;
}

}  // namespace kiln
