// Emoji pictures from their vector sources: Noto Emoji's SVGs as the Iconify set
// @iconify-json/noto ships them (icons.json: bodies by name; chars.json: names by code points),
// rendered with librsvg at the size the pack needs, so no picture is ever an enlarged bitmap.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "image.h"
#include "problems.h"

namespace levelgen {

class EmojiFont;

// Side of the square the vector pictures are rendered on: every piece is drawn from it by
// shrinking (through its half-size chain), never by enlarging, up to this size; the foreground
// props, the largest pieces, stay below it.
inline constexpr int kVectorPictureSize = 384;

// The folder of the installed set (tools/levelgen/vector_art/node_modules/@iconify-json/noto).
std::string defaultEmojiSet();

class VectorEmoji {
public:
    // Reads the set's icons.json and chars.json from dir. Problems name the file.
    bool open(const std::string& dir, Problems& problems);
    bool provides(std::string_view emoji) const;
    // The picture on a square of size x size pixels (the set's own view box scaled to it);
    // empty when the set lacks it or librsvg cannot draw it.
    Image render(std::string_view emoji, int size) const;
    // A stable digest of the emoji's SVG source (0 when the set lacks it).
    uint64_t sourceHash(std::string_view emoji) const;

private:
    std::map<std::string, std::string> m_svg;  // emoji without U+FE0F -> whole SVG document
};

// An emoji's picture for the pack: from the vector set, or from the font where the set lacks it.
Image emojiPicture(const VectorEmoji& vector, const EmojiFont& font, std::string_view emoji);
bool emojiPictureExists(const VectorEmoji& vector, const EmojiFont& font, std::string_view emoji);

}  // namespace levelgen
