#pragma once

#include <cstdint>
#include <string>

// A grey PNG of any size written by hand (stored deflate blocks, no library), for tests that need
// pictures of given pixel dimensions, or a header announcing dimensions no decoder should take on.
namespace pngtest {

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putBig(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

inline std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    putBig(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    putBig(out, crc32(body));
    return out;
}

inline std::string header(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    putBig(ihdr, width);
    putBig(ihdr, height);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
}

// A complete picture of width x height grey pixels.
inline std::string grey(std::uint32_t width, std::uint32_t height, unsigned char shade = 0x80) {
    std::string raw;
    raw.reserve(std::size_t(height) * (width + 1));
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        raw.append(width, static_cast<char>(shade));
    }
    std::string zlib("\x78\x01", 2);
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        zlib.push_back(last ? '\x01' : '\x00');
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, at, length);
        if (last) break;
    }
    putBig(zlib, (b << 16) | a);
    return header(width, height) + chunk("IDAT", zlib) + chunk("IEND", "");
}

// Only a header and the start of the data: what a decoder sees first of a picture of those dimensions.
inline std::string announcing(std::uint32_t width, std::uint32_t height) {
    return header(width, height) + chunk("IDAT", std::string("\x78\x01\x00\x00\x00", 5));
}

}  // namespace pngtest
