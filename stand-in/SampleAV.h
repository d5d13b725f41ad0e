#pragma once

#include <filesystem>
#include <string>

namespace standin {

// The sample sound and video of the catalog, encoded at start with FFmpeg's own encoders (MPEG audio
// layer II, MPEG-4 part 2 in MP4), so nothing large is kept in the source tree. Deterministic: the
// same call writes the same samples and pictures.
namespace SampleAV {

constexpr int kSounds = 2;             // "files/media/sound-N.mp2"
constexpr double kSoundSeconds = 6.0;  // each sound's length
constexpr int kVideos = 1;             // "files/media/clip-N.mp4"
constexpr double kVideoSeconds = 2.0;
constexpr int kVideoWidth = 320;
constexpr int kVideoHeight = 240;

std::string soundPath(int n);
std::string videoPath(int n);

// A tone sequence of `seconds` (one pitch per second), 44.1 kHz stereo, 128 kbit/s.
bool writeSound(const std::filesystem::path& target, double seconds, int n);
// Coloured frames with a moving bar, 10 frames a second, with the tone sequence as soundtrack.
bool writeVideo(const std::filesystem::path& target, double seconds, int n);

// Writes every missing file below dataFolder; false when one could not be written.
bool write(const std::filesystem::path& dataFolder);

}  // namespace SampleAV
}  // namespace standin
