#pragma once

#include <cstdint>
#include <functional>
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

    // What an article is about: a disease of a field, one of that disease's treatments and the kind of
    // study (indices into the sample tables), and the number of patients it counts. The title and both
    // abstracts of one article name the same ones.
    struct Subject {
        std::size_t field = 0;
        std::size_t disease = 0;
        std::size_t treatment = 0;
        std::size_t study = 0;
        std::size_t cases = 0;
    };

    // The fields subjects are drawn from: the specialty names of specialtyNames(), and "" for the
    // subjects of the general journal.
    static const std::vector<std::string>& fields();
    // The specialty (one of specialtyNames()) whose readers a subject is for: its field's, and for some of
    // the general journal's subjects the field that treats the disease; "" for none.
    static std::string specialtyOf(const Subject& subject);
    // The Chinese and English names of a subject's parts.
    static const std::string& diseaseName(const Subject& subject);
    static const std::string& englishDiseaseName(const Subject& subject);
    static const std::string& treatmentName(const Subject& subject);
    static const std::string& englishTreatmentName(const Subject& subject);

    // Draws a subject of the field (an index into fields()); `taken` says whether a title is already
    // used: the subject drawn is then moved on to the next title that is not (while any is left).
    Subject drawSubject(std::size_t field, std::size_t cases, const std::function<bool(const std::string&)>& taken);
    // The number of patients the Chinese abstract counts, drawn.
    std::size_t drawCases();
    // The draws of an English abstract: they give the subject its number of patients when it has none.
    void drawEnglishCases(Subject& subject);

    // Every subject of those fields (indices into fields()) whose Chinese title carries word, without a
    // number of patients: diseases, studies, then treatments in the tables' order.
    static std::vector<Subject> subjectsCarrying(const std::string& word, const std::vector<std::size_t>& fields);

    static std::string chineseTitle(const Subject& subject);  // "<disease>患者<treatment>的<study>"
    static std::string englishTitle(const Subject& subject);  // "<Treatment> in patients with <disease>: <study>"
    static std::string chineseAbstract(const Subject& subject);
    static std::string englishAbstract(const Subject& subject);
    // The Chinese abstract followed by the results of every subgroup and a discussion: a long
    // abstract (well over 2100 UTF-16 units) in which no sentence repeats.
    static std::string detailedChineseAbstract(const Subject& subject);
    std::string authors();           // "张伟, 王芳, 李娜"
    std::string date(int dayIndex);  // "2013-mm-dd", older as dayIndex grows

    static const std::vector<std::string>& journalNames();
    static const std::vector<std::string>& specialtyNames();
    // The specialty each journal of journalNames() belongs to (one of specialtyNames(), or "" for none),
    // in that order.
    static const std::vector<std::string>& journalSpecialties();
    static const std::vector<std::string>& collectionNames();
    // What each collection of collectionNames() is about, in that order: the words its articles' titles carry.
    static const std::vector<std::string>& collectionSubjects();

private:
    std::mt19937 engine_;
};

}  // namespace standin
