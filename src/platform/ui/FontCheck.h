#pragma once
// stb_truetype trusts every offset and count in a font file. Before a file is
// handed to it, this walks everything it will read for the glyphs we draw, so a
// truncated or damaged file is refused instead of read out of bounds.
// Internal to the UI toolkit.
#include <cstdint>
#include <span>
#include <string>

namespace tc::ui::detail {

// Empty when a TrueType (glyf) font's tables, character map, metrics, kerning
// and glyph outlines are all inside the file and consistent; else the reason.
// Fonts with other outlines (CFF) or collections are refused.
std::string checkFontFile(std::span<const uint8_t> bytes);

}  // namespace tc::ui::detail
