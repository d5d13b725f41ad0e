#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace standin {

// Deterministic medical-sounding texts for the sample catalog. The same seed gives the same texts on
// every machine: only the engine's raw output is used, never a library distribution.
class SampleText {
public:
    explicit SampleText(std::uint32_t seed) : engine_(seed) {}

    std::size_t pick(std::size_t count);  // 0 .. count-1
    const std::string& pickFrom(const std::vector<std::string>& list) { return list[pick(list.size())]; }

    std::string chineseTitle();
    std::string englishTitle();
    std::string chineseAbstract();  // several sentences
    std::string englishAbstract();
    std::string authors();           // "张伟, 王芳, 李娜"
    std::string date(int dayIndex);  // "2013-mm-dd", older as dayIndex grows

    static const std::vector<std::string>& journalNames();
    static const std::vector<std::string>& specialtyNames();
    // The specialty each journal of journalNames() belongs to (one of specialtyNames()), in that order.
    static const std::vector<std::string>& journalSpecialties();
    static const std::vector<std::string>& collectionNames();

private:
    std::mt19937 engine_;
};

}  // namespace standin
