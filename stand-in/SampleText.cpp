#include "stand-in/SampleText.h"

#include <cstdio>

namespace standin {
namespace {

const std::vector<std::string> kDiseases = {"2型糖尿病",    "急性心肌梗死", "社区获得性肺炎",   "慢性阻塞性肺疾病",
                                            "原发性高血压", "非小细胞肺癌", "急性缺血性脑卒中", "类风湿关节炎",
                                            "慢性肾脏病",   "胃食管反流病", "乳腺癌",           "脓毒症"};
const std::vector<std::string> kInterventions = {
    "早期康复训练",     "强化降脂治疗", "经皮冠状动脉介入治疗", "腹腔镜手术",  "靶向治疗", "个体化护理干预",
    "短程抗菌药物治疗", "静脉溶栓",     "中西医结合治疗",       "远程血糖管理"};
const std::vector<std::string> kStudies = {"疗效与安全性分析", "多中心随机对照研究", "回顾性队列研究", "临床特点分析",
                                           "预后影响因素分析", "Meta分析",           "前瞻性观察研究"};
const std::vector<std::string> kChineseSentences = {
    "目的 探讨{i}对{d}患者临床结局的影响。",
    "方法 回顾性分析2010年1月至2012年12月收治的{n}例{d}患者的临床资料，按治疗方式分为观察组和对照组。",
    "观察组在常规治疗基础上给予{i}，对照组仅给予常规治疗。",
    "结果 观察组总有效率明显高于对照组，差异有统计学意义（P<0.05）。",
    "两组不良反应发生率比较，差异无统计学意义（P>0.05）。",
    "随访12个月，观察组再入院率较对照组降低。",
    "多因素Logistic回归分析显示，年龄和基线病情严重程度是预后的独立危险因素。",
    "结论 {i}可改善{d}患者的近期预后，且安全性良好，值得临床推广。"};
const std::vector<std::string> kEnglishDiseases = {"type 2 diabetes",
                                                   "acute myocardial infarction",
                                                   "community-acquired pneumonia",
                                                   "COPD",
                                                   "essential hypertension",
                                                   "non-small cell lung cancer",
                                                   "acute ischemic stroke",
                                                   "rheumatoid arthritis",
                                                   "chronic kidney disease",
                                                   "gastroesophageal reflux disease",
                                                   "breast cancer",
                                                   "sepsis"};
const std::vector<std::string> kEnglishSentences = {
    "Objective To investigate the effect of the intervention on clinical outcomes in patients with {d}.",
    "Methods The clinical data of {n} patients with {d} were retrospectively analysed.",
    "Patients were divided into an observation group and a control group according to treatment.",
    "Results The total effective rate of the observation group was significantly higher than that of the "
    "control group (P<0.05).",
    "There was no significant difference in the incidence of adverse reactions between the two groups.",
    "Multivariate analysis showed that age was an independent risk factor for poor prognosis.",
    "Conclusion The intervention improves short-term prognosis in patients with {d} and is safe."};
const std::vector<std::string> kSurnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙"};
const std::vector<std::string> kGivenNames = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "艳",
                                              "勇", "军", "杰", "涛", "明", "华", "强", "丽"};

std::string replaced(std::string text, const std::string& key, const std::string& value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
    return text;
}

}  // namespace

std::size_t SampleText::pick(std::size_t count) {
    return count == 0 ? 0 : engine_() % count;
}

std::string SampleText::chineseTitle(Subject* named) {
    // Drawn last to first, as the titles have always been.
    const std::string& study = pickFrom(kStudies);
    Subject subject;
    subject.intervention = pick(kInterventions.size());
    subject.disease = pick(kDiseases.size());
    if (named) *named = subject;
    return kDiseases[subject.disease] + "患者" + kInterventions[subject.intervention] + "的" + study;
}

std::string SampleText::englishTitle(const Subject& subject) {
    pick(kEnglishDiseases.size());
    return "Clinical outcomes of treatment in patients with " + kEnglishDiseases[subject.disease];
}

std::size_t SampleText::drawChineseAbstract() {
    pick(kDiseases.size());
    pick(kInterventions.size());
    return 60 + pick(400);
}

std::string SampleText::chineseAbstract(const Subject& subject, std::size_t cases) {
    const std::string& disease = kDiseases[subject.disease];
    const std::string& intervention = kInterventions[subject.intervention];
    std::string text;
    for (const auto& sentence : kChineseSentences) {
        text +=
            replaced(replaced(replaced(sentence, "{d}", disease), "{i}", intervention), "{n}", std::to_string(cases));
    }
    return text;
}

std::string SampleText::chineseAbstract(const Subject& subject) {
    return chineseAbstract(subject, drawChineseAbstract());
}

std::string SampleText::englishAbstract(const Subject& subject) {
    pick(kEnglishDiseases.size());
    const std::string& disease = kEnglishDiseases[subject.disease];
    const std::string cases = std::to_string(60 + pick(400));
    std::string text;
    for (const auto& sentence : kEnglishSentences) {
        if (!text.empty()) text += " ";
        text += replaced(replaced(sentence, "{d}", disease), "{n}", cases);
    }
    return text;
}

std::string SampleText::authors() {
    const std::size_t count = 2 + pick(4);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ", ";
        text += pickFrom(kSurnames) + pickFrom(kGivenNames);
        if (pick(2)) text += pickFrom(kGivenNames);
    }
    return text;
}

std::string SampleText::date(int dayIndex) {
    // Newest first: day 0 is 2013-12-28, each index a few days earlier, twelve months a year.
    const int days = dayIndex * 3;
    const int month = 12 - (days / 28) % 12;
    const int day = 28 - days % 28;
    const int year = 2013 - days / (28 * 12);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

const std::vector<std::string>& SampleText::journalNames() {
    static const std::vector<std::string> names = {
        "中华医学杂志",     "中华结核和呼吸杂志", "中华外科杂志", "中华儿科杂志",  "中华妇产科杂志", "中华心血管病杂志",
        "中华神经科杂志",   "中华肿瘤杂志",       "中华消化杂志", "中华眼科杂志",  "中华传染病杂志", "中华糖尿病杂志",
        "中华急诊医学杂志", "中华骨科杂志",       "中华护理杂志", "中华精神科杂志"};
    return names;
}

const std::vector<std::string>& SampleText::specialtyNames() {
    static const std::vector<std::string> names = {
        "心血管内科", "呼吸内科", "消化内科", "内分泌科", "神经内科", "肾内科", "普通外科", "骨科",
        "妇产科",     "儿科",     "肿瘤科",   "眼科",     "急诊科",   "感染科", "精神科",   "护理学"};
    return names;
}

const std::vector<std::string>& SampleText::journalSpecialties() {
    // The general journal belongs to no one specialty (none names it: it shows among the
    // recommended); the kidney's specialty has no journal of its own.
    static const std::vector<std::string> names = {"",         "呼吸内科", "普通外科", "儿科",  "妇产科", "心血管内科",
                                                   "神经内科", "肿瘤科",   "消化内科", "眼科",  "感染科", "内分泌科",
                                                   "急诊科",   "骨科",     "护理学",   "精神科"};
    return names;
}

const std::vector<std::string>& SampleText::collectionNames() {
    static const std::vector<std::string> names = {
        "糖尿病诊疗新进展", "心肌梗死指南解读", "肺癌靶向治疗专题", "脑卒中康复精选", "脓毒症集束化治疗",
        "儿童哮喘管理",     "围手术期护理要点", "高血压患者随访",   "慢阻肺急性加重", "乳腺癌综合治疗",
        "慢性肾脏病管理",   "类风湿关节炎新药", "胃食管反流诊治",   "社区获得性肺炎", "急诊胸痛评估",
        "抗菌药物合理使用", "骨质疏松防治",     "甲状腺结节评估",   "妊娠期糖尿病",   "心力衰竭新疗法",
        "房颤抗凝策略",     "血脂管理进展",     "老年综合评估",     "重症营养支持",   "肿瘤免疫治疗"};
    return names;
}

}  // namespace standin
