/*
 * Reads a GIF's structure straight from its bytes without decoding picture data: the size from
 * fixed header offsets, the first frame by hopping from block to block.
 */
#include "platform/ui/GifFrames.h"

#include <cstdint>

namespace platform {

std::optional<std::pair<int, int>> gifScreenSize(const std::string& bytes) {
    if (bytes.size() < 13 || (bytes.compare(0, 6, "GIF87a") != 0 && bytes.compare(0, 6, "GIF89a") != 0))
        return std::nullopt;
    // Low byte first, through uint8_t so that bytes above 127 don't turn negative: 0x40 0x01 gives
    // 320.
    auto number = [&bytes](std::size_t at) {
        return int(std::uint8_t(bytes[at])) | int(std::uint8_t(bytes[at + 1])) << 8;
    };
    return std::pair{number(6), number(8)};
}

std::string gifFirstFrame(const std::string& bytes) {
    if (bytes.size() < 13) return bytes;
    const std::size_t n = bytes.size();
    std::size_t at = 13;
    const auto flags = std::uint8_t(bytes[10]);
    // Skips the global colour table: low bits of 7 mean 256 colours, 768 bytes.
    if (flags & 0x80) at += 3u * (std::size_t(1) << ((flags & 7) + 1));
    // Returns n + 1 when the bytes run out before the zero-length block, because n itself is a
    // valid end.
    auto skipSubBlocks = [&](std::size_t from) -> std::size_t {
        while (from < n) {
            const std::size_t length = std::uint8_t(bytes[from]);
            if (length == 0) return from + 1;
            from += length + 1;
        }
        return n + 1;
    };
    while (at < n) {
        const auto kind = std::uint8_t(bytes[at]);
        if (kind == 0x21) {  // extension: label, then sub-blocks
            at = skipSubBlocks(at + 2);
        } else if (kind == 0x2C) {  // image descriptor, local colours, code size, data
            if (at + 10 > n) break;
            const auto local = std::uint8_t(bytes[at + 9]);
            at += 10;
            if (local & 0x80) at += 3u * (std::size_t(1) << ((local & 7) + 1));
            at = skipSubBlocks(at + 1);
            if (at > n) break;
            // Extensions before the picture are kept; 0x3B is the GIF trailer.
            return bytes.substr(0, at) + char(0x3B);
        } else {
            break;
        }
    }
    return bytes;
}

}  // namespace platform
