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

    // What an article is about: a disease and an intervention (indices into the sample lists). The
    // title and both abstracts of one article name the same ones.
    struct Subject {
        std::size_t disease = 0;
        std::size_t intervention = 0;
    };

    // The Chinese title and the subject it names.
    std::string chineseTitle(Subject* named = nullptr);
    std::string englishTitle(const Subject& subject);
    // Several sentences about subject. Each draws as many numbers as when it chose its own subject,
    // so the texts drawn after it stay what they were.
    std::string chineseAbstract(const Subject& subject);
    std::string englishAbstract(const Subject& subject);
    // The draws of a Chinese abstract made before its title is known: the number of cases it counts.
    std::size_t drawChineseAbstract();
    static std::string chineseAbstract(const Subject& subject, std::size_t cases);
    std::string authors();           // "张伟, 王芳, 李娜"
    std::string date(int dayIndex);  // "2013-mm-dd", older as dayIndex grows

    static const std::vector<std::string>& journalNames();
    static const std::vector<std::string>& specialtyNames();
    // The specialty each journal of journalNames() belongs to (one of specialtyNames(), or "" for none),
    // in that order.
    static const std::vector<std::string>& journalSpecialties();
    static const std::vector<std::string>& collectionNames();

private:
    std::mt19937 engine_;
};

}  // namespace standin
