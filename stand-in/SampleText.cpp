/*
 * Makes up Chinese and English medical article texts from fixed tables. A Subject is a set of
 * indexes into those tables plus a patient count: drawSubject draws the indexes, and the title and
 * abstract methods turn them into words through the templates and filled, without drawing
 * anything. The random choices share engine_, so the number and order of pick calls decide each
 * later result, which is why some draws are made and thrown away. The patient count has to be
 * settled before the abstracts are built, since they print it as it stands. The lists of journals,
 * specialties and collections at the end are fixed and matched to one another by position or by
 * exact spelling.
 */
#include "stand-in/SampleText.h"

#include <cstdio>
#include <map>

namespace standin {
namespace {

// One term in both languages. filled takes one side or the other by its english flag, so both have
// to be present and mean the same.
struct Named {
    std::string chinese, english;
};

// An entry may leave out the last member and then counts as drawn; the entries that end in false
// are reached through subjectsCarrying and not through drawSubject.
struct Disease {
    Named name;
    // drawSubject picks an index below 3 before it knows the disease, so each disease needs at
    // least three treatments; a fourth would never be drawn, though subjectsCarrying would list
    // it.
    std::vector<Named> treatments;
    // A disease no journal draws: only an old article moved on to a collection's subject is about it.
    bool drawn = true;
};

// A Subject's field is the position of one of these in fieldTable, and its disease is a position
// inside diseases, so the same disease number means something else in another field.
struct Field {
    std::string specialty;  // "" for the general journal's
    // Diseases with drawn set to false have to stand after the others, because drawnDiseases stops
    // counting at the first of them.
    std::vector<Disease> diseases;
};

// What each field's journal writes about: its diseases, and for each the treatments studied in it.
const std::vector<Field>& fieldTable() {
    // Built once, on the first call, and never changed afterwards, so references into it stay
    // valid while the program runs. The order matters: subjects store positions, and inserting or
    // moving an entry changes what the same draws produce. Entry 0 is the general journal's and
    // also the fallback for a field number out of range. The same disease may stand in several
    // fields with other treatments, as acute myocardial infarction does in cardiology, emergency
    // medicine and nursing.
    static const std::vector<Field> table = {
        {"",
         {{{"类风湿关节炎", "rheumatoid arthritis"},
           {{"中西医结合治疗", "integrated Chinese and Western medicine"},
            {"生物制剂治疗", "biologic therapy"},
            {"JAK抑制剂治疗", "JAK inhibitor therapy"}}},
          {{"慢性肾脏病", "chronic kidney disease"},
           {{"低蛋白饮食干预", "a low-protein diet"},
            {"SGLT2抑制剂治疗", "SGLT2 inhibitor therapy"},
            {"多学科协作管理", "multidisciplinary management"}}},
          {{"抑郁症", "depression"},
           {{"认知行为治疗", "cognitive behavioural therapy"},
            {"重复经颅磁刺激", "repetitive transcranial magnetic stimulation"},
            {"运动疗法", "exercise therapy"}}},
          {{"痛风", "gout"},
           {{"降尿酸治疗", "urate-lowering therapy"},
            {"生活方式干预", "lifestyle intervention"},
            {"中西医结合治疗", "integrated Chinese and Western medicine"}}}}},
        {"心血管内科",
         {{{"急性心肌梗死", "acute myocardial infarction"},
           {{"经皮冠状动脉介入治疗", "percutaneous coronary intervention"},
            {"强化降脂治疗", "intensive lipid-lowering therapy"},
            {"心脏康复训练", "cardiac rehabilitation"}}},
          {{"原发性高血压", "essential hypertension"},
           {{"远程血压管理", "remote blood pressure management"},
            {"强化降压治疗", "intensive blood pressure lowering"},
            {"限盐饮食干预", "salt reduction"}}},
          {{"慢性心力衰竭", "chronic heart failure"},
           {{"沙库巴曲缬沙坦治疗", "sacubitril-valsartan"},
            {"心脏康复训练", "cardiac rehabilitation"},
            {"远程监测管理", "remote monitoring"}}},
          {{"心房颤动", "atrial fibrillation"},
           {{"导管消融术", "catheter ablation"},
            {"新型口服抗凝药治疗", "novel oral anticoagulants"},
            {"左心耳封堵术", "left atrial appendage closure"}}},
          {{"血脂异常", "dyslipidaemia"},
           {{"他汀类药物治疗", "statin therapy"},
            {"PCSK9抑制剂治疗", "PCSK9 inhibitors"},
            {"生活方式干预", "lifestyle intervention"}},
           false}}},
        {"呼吸内科",
         {{{"社区获得性肺炎", "community-acquired pneumonia"},
           {{"短程抗菌药物治疗", "short-course antibiotic therapy"},
            {"糖皮质激素辅助治疗", "adjunctive corticosteroids"},
            {"早期活动干预", "early mobilisation"}}},
          {{"慢性阻塞性肺疾病", "chronic obstructive pulmonary disease"},
           {{"肺康复训练", "pulmonary rehabilitation"},
            {"无创正压通气", "non-invasive positive pressure ventilation"},
            {"吸入三联治疗", "single-inhaler triple therapy"}}},
          {{"支气管哮喘", "bronchial asthma"},
           {{"吸入糖皮质激素治疗", "inhaled corticosteroids"},
            {"生物靶向治疗", "targeted biologic therapy"},
            {"规范化哮喘管理", "structured asthma management"}}},
          {{"肺结核", "pulmonary tuberculosis"},
           {{"短程化疗方案", "short-course chemotherapy"},
            {"督导服药管理", "directly observed therapy"},
            {"营养支持治疗", "nutritional support"}}}}},
        {"消化内科",
         {{{"胃食管反流病", "gastroesophageal reflux disease"},
           {{"质子泵抑制剂治疗", "proton pump inhibitors"},
            {"生活方式干预", "lifestyle intervention"},
            {"内镜下射频治疗", "endoscopic radiofrequency therapy"}}},
          {{"幽门螺杆菌感染", "Helicobacter pylori infection"},
           {{"四联根除治疗", "quadruple eradication therapy"},
            {"高剂量双联治疗", "high-dose dual therapy"},
            {"益生菌辅助治疗", "adjunctive probiotics"}}},
          {{"溃疡性结肠炎", "ulcerative colitis"},
           {{"美沙拉秦治疗", "mesalazine"},
            {"生物制剂治疗", "biologic therapy"},
            {"中西医结合治疗", "integrated Chinese and Western medicine"}}},
          {{"急性胰腺炎", "acute pancreatitis"},
           {{"早期肠内营养", "early enteral nutrition"},
            {"目标导向液体治疗", "goal-directed fluid therapy"},
            {"内镜下引流", "endoscopic drainage"}}},
          {{"非酒精性脂肪性肝病合并血脂异常", "non-alcoholic fatty liver disease with dyslipidaemia"},
           {{"他汀类药物治疗", "statin therapy"},
            {"生活方式干预", "lifestyle intervention"},
            {"减重干预", "weight loss intervention"}},
           false}}},
        {"内分泌科",
         {{{"2型糖尿病", "type 2 diabetes"},
           {{"远程血糖管理", "remote glucose management"},
            {"胰岛素泵治疗", "insulin pump therapy"},
            {"GLP-1受体激动剂治疗", "GLP-1 receptor agonists"}}},
          {{"1型糖尿病", "type 1 diabetes"},
           {{"胰岛素泵治疗", "insulin pump therapy"},
            {"动态血糖监测", "continuous glucose monitoring"},
            {"结构化教育", "structured education"}}},
          {{"糖尿病足", "diabetic foot"},
           {{"负压创面治疗", "negative pressure wound therapy"},
            {"多学科协作管理", "multidisciplinary management"},
            {"个体化护理干预", "individualised nursing care"}}},
          {{"糖尿病肾病", "diabetic kidney disease"},
           {{"SGLT2抑制剂治疗", "SGLT2 inhibitor therapy"},
            {"强化血糖控制", "intensive glucose control"},
            {"中西医结合治疗", "integrated Chinese and Western medicine"}}},
          {{"甲状腺结节", "thyroid nodules"},
           {{"超声引导下细针穿刺", "ultrasound-guided fine-needle aspiration"},
            {"射频消融", "radiofrequency ablation"},
            {"规范化随访管理", "structured follow-up"}},
           false}}},
        {"神经内科",
         {{{"急性缺血性脑卒中", "acute ischaemic stroke"},
           {{"静脉溶栓", "intravenous thrombolysis"},
            {"血管内取栓", "endovascular thrombectomy"},
            {"早期康复训练", "early rehabilitation"}}},
          {{"帕金森病", "Parkinson's disease"},
           {{"脑深部电刺激", "deep brain stimulation"},
            {"运动康复训练", "exercise rehabilitation"},
            {"左旋多巴治疗", "levodopa"}}},
          {{"癫痫", "epilepsy"},
           {{"抗癫痫药物单药治疗", "antiseizure monotherapy"},
            {"生酮饮食治疗", "a ketogenic diet"},
            {"规范化随访管理", "structured follow-up"}}},
          {{"偏头痛", "migraine"},
           {{"针刺治疗", "acupuncture"},
            {"预防性药物治疗", "preventive medication"},
            {"认知行为治疗", "cognitive behavioural therapy"}}},
          {{"糖尿病周围神经病变", "diabetic peripheral neuropathy"},
           {{"α-硫辛酸治疗", "alpha-lipoic acid"},
            {"甲钴胺治疗", "methylcobalamin"},
            {"运动康复训练", "exercise rehabilitation"}},
           false}}},
        {"普通外科",
         {{{"急性阑尾炎", "acute appendicitis"},
           {{"腹腔镜阑尾切除术", "laparoscopic appendectomy"},
            {"抗生素保守治疗", "antibiotics without surgery"},
            {"加速康复外科", "enhanced recovery after surgery"}}},
          {{"胆囊结石", "gallstone disease"},
           {{"腹腔镜胆囊切除术", "laparoscopic cholecystectomy"},
            {"日间手术", "day surgery"},
            {"加速康复外科", "enhanced recovery after surgery"}}},
          {{"腹股沟疝", "inguinal hernia"},
           {{"腹腔镜疝修补术", "laparoscopic hernia repair"},
            {"无张力疝修补术", "tension-free hernia repair"},
            {"日间手术", "day surgery"}}},
          {{"胃癌", "gastric cancer"},
           {{"腹腔镜胃癌根治术", "laparoscopic radical gastrectomy"},
            {"围手术期营养支持", "perioperative nutritional support"},
            {"加速康复外科", "enhanced recovery after surgery"}}}}},
        {"骨科",
         {{{"股骨颈骨折", "femoral neck fracture"},
           {{"人工髋关节置换术", "hip arthroplasty"},
            {"空心螺钉内固定术", "cannulated screw fixation"},
            {"早期康复训练", "early rehabilitation"}}},
          {{"腰椎间盘突出症", "lumbar disc herniation"},
           {{"经皮内镜下椎间盘切除术", "percutaneous endoscopic discectomy"},
            {"针刺治疗", "acupuncture"},
            {"核心肌群训练", "core muscle training"}}},
          {{"膝骨关节炎", "knee osteoarthritis"},
           {{"全膝关节置换术", "total knee arthroplasty"},
            {"关节腔注射治疗", "intra-articular injection"},
            {"运动疗法", "exercise therapy"}}},
          {{"骨质疏松性椎体压缩骨折", "osteoporotic vertebral compression fracture"},
           {{"经皮椎体后凸成形术", "percutaneous kyphoplasty"},
            {"抗骨质疏松治疗", "anti-osteoporosis treatment"},
            {"支具保守治疗", "bracing"}}},
          {{"老年髋部骨折", "hip fracture in older adults"},
           {{"人工髋关节置换术", "hip arthroplasty"},
            {"早期康复训练", "early rehabilitation"},
            {"老年综合评估干预", "comprehensive geriatric assessment"}},
           false}}},
        {"妇产科",
         {{{"妊娠期糖尿病", "gestational diabetes mellitus"},
           {{"个体化营养干预", "individualised nutrition"},
            {"胰岛素治疗", "insulin therapy"},
            {"运动疗法", "exercise therapy"}}},
          {{"子痫前期", "pre-eclampsia"},
           {{"小剂量阿司匹林预防", "low-dose aspirin"},
            {"硫酸镁治疗", "magnesium sulphate"},
            {"期待治疗", "expectant management"}}},
          {{"子宫肌瘤", "uterine fibroids"},
           {{"腹腔镜子宫肌瘤剔除术", "laparoscopic myomectomy"},
            {"高强度聚焦超声治疗", "high-intensity focused ultrasound"},
            {"中西医结合治疗", "integrated Chinese and Western medicine"}}},
          {{"多囊卵巢综合征", "polycystic ovary syndrome"},
           {{"二甲双胍治疗", "metformin"},
            {"生活方式干预", "lifestyle intervention"},
            {"中西医结合治疗", "integrated Chinese and Western medicine"}}}}},
        {"儿科",
         {{{"川崎病", "Kawasaki disease"},
           {{"静脉注射免疫球蛋白", "intravenous immunoglobulin"},
            {"糖皮质激素辅助治疗", "adjunctive corticosteroids"},
            {"规范化随访管理", "structured follow-up"}}},
          {{"新生儿黄疸", "neonatal jaundice"},
           {{"蓝光治疗", "phototherapy"},
            {"早期喂养干预", "early feeding intervention"},
            {"益生菌辅助治疗", "adjunctive probiotics"}}},
          {{"肺炎支原体肺炎", "Mycoplasma pneumoniae pneumonia"},
           {{"阿奇霉素序贯治疗", "sequential azithromycin"},
            {"支气管镜肺泡灌洗", "bronchoalveolar lavage"},
            {"雾化吸入治疗", "nebulised therapy"}}},
          {{"儿童哮喘", "childhood asthma"},
           {{"吸入糖皮质激素治疗", "inhaled corticosteroids"},
            {"家庭护理指导", "family care guidance"},
            {"规范化哮喘管理", "structured asthma management"}}}}},
        {"肿瘤科",
         {{{"非小细胞肺癌", "non-small cell lung cancer"},
           {{"靶向治疗", "targeted therapy"},
            {"免疫检查点抑制剂治疗", "immune checkpoint inhibitors"},
            {"立体定向放疗", "stereotactic radiotherapy"}}},
          {{"乳腺癌", "breast cancer"},
           {{"新辅助化疗", "neoadjuvant chemotherapy"},
            {"靶向治疗", "targeted therapy"},
            {"保乳手术", "breast-conserving surgery"}}},
          {{"结直肠癌", "colorectal cancer"},
           {{"腹腔镜根治术", "laparoscopic radical resection"},
            {"辅助化疗", "adjuvant chemotherapy"},
            {"靶向治疗", "targeted therapy"}}},
          {{"肝细胞癌", "hepatocellular carcinoma"},
           {{"经导管动脉化疗栓塞", "transarterial chemoembolisation"},
            {"射频消融", "radiofrequency ablation"},
            {"靶向治疗", "targeted therapy"}}}}},
        {"眼科",
         {{{"年龄相关性黄斑变性", "age-related macular degeneration"},
           {{"抗VEGF玻璃体腔注射", "intravitreal anti-VEGF injection"},
            {"光动力疗法", "photodynamic therapy"},
            {"规范化随访管理", "structured follow-up"}}},
          {{"原发性开角型青光眼", "primary open-angle glaucoma"},
           {{"选择性激光小梁成形术", "selective laser trabeculoplasty"},
            {"小梁切除术", "trabeculectomy"},
            {"降眼压药物治疗", "ocular hypotensive medication"}}},
          {{"糖尿病视网膜病变", "diabetic retinopathy"},
           {{"全视网膜激光光凝", "panretinal photocoagulation"},
            {"抗VEGF玻璃体腔注射", "intravitreal anti-VEGF injection"},
            {"玻璃体切除术", "vitrectomy"}}},
          {{"年龄相关性白内障", "age-related cataract"},
           {{"超声乳化白内障吸除术", "phacoemulsification"},
            {"飞秒激光辅助手术", "femtosecond laser-assisted surgery"},
            {"日间手术", "day surgery"}}}}},
        {"急诊科",
         {{{"心脏骤停", "cardiac arrest"},
           {{"目标温度管理", "targeted temperature management"},
            {"体外心肺复苏", "extracorporeal cardiopulmonary resuscitation"},
            {"机械胸外按压", "mechanical chest compression"}}},
          {{"急性有机磷农药中毒", "acute organophosphate poisoning"},
           {{"血液灌流", "haemoperfusion"},
            {"阿托品化治疗", "atropinisation"},
            {"早期综合干预", "early combined intervention"}}},
          {{"严重创伤", "severe trauma"},
           {{"损伤控制性复苏", "damage control resuscitation"},
            {"多学科协作救治", "multidisciplinary care"},
            {"早期氨甲环酸治疗", "early tranexamic acid"}}},
          {{"急性胸痛", "acute chest pain"},
           {{"快速评估流程", "a rapid assessment pathway"},
            {"胸痛中心管理", "chest pain centre care"},
            {"早期危险分层管理", "early risk stratification"}}},
          {{"急性心肌梗死", "acute myocardial infarction"},
           {{"院前溶栓", "prehospital thrombolysis"},
            {"胸痛中心管理", "chest pain centre care"},
            {"急诊经皮冠状动脉介入治疗", "primary percutaneous coronary intervention"}},
           false},
          {{"糖尿病酮症酸中毒", "diabetic ketoacidosis"},
           {{"小剂量胰岛素持续静脉输注", "continuous low-dose intravenous insulin"},
            {"目标导向液体治疗", "goal-directed fluid therapy"},
            {"早期综合干预", "early combined intervention"}},
           false}}},
        {"感染科",
         {{{"慢性乙型肝炎", "chronic hepatitis B"},
           {{"抗病毒治疗", "antiviral therapy"},
            {"聚乙二醇干扰素治疗", "peginterferon"},
            {"规范化随访管理", "structured follow-up"}}},
          {{"脓毒症", "sepsis"},
           {{"集束化治疗", "a sepsis bundle"},
            {"早期目标导向治疗", "early goal-directed therapy"},
            {"短程抗菌药物治疗", "short-course antibiotic therapy"}}},
          {{"艾滋病", "HIV infection"},
           {{"抗逆转录病毒治疗", "antiretroviral therapy"},
            {"同伴支持干预", "peer support"},
            {"规范化随访管理", "structured follow-up"}}},
          {{"手足口病", "hand, foot and mouth disease"},
           {{"早期综合干预", "early combined intervention"},
            {"中西医结合治疗", "integrated Chinese and Western medicine"},
            {"家庭护理指导", "family care guidance"}}}}},
        {"护理学",
         {{{"脑卒中", "stroke"},
           {{"延续性护理", "transitional care"},
            {"早期康复护理", "early rehabilitation nursing"},
            {"吞咽功能训练", "swallowing training"}}},
          {{"维持性血液透析", "maintenance haemodialysis"},
           {{"延续性护理", "transitional care"},
            {"个体化护理干预", "individualised nursing care"},
            {"同伴教育", "peer education"}}},
          {{"老年髋部骨折", "hip fracture in older adults"},
           {{"快速康复护理", "fast-track nursing"},
            {"预防跌倒干预", "fall prevention"},
            {"延续性护理", "transitional care"}}},
          {{"机械通气", "mechanical ventilation"},
           {{"早期活动干预", "early mobilisation"}, {"集束化护理", "a care bundle"}, {"口腔护理干预", "oral care"}}},
          {{"2型糖尿病", "type 2 diabetes"},
           {{"延续性护理", "transitional care"},
            {"糖尿病自我管理教育", "diabetes self-management education"},
            {"足部护理干预", "foot care"}},
           false},
          {{"急性心肌梗死", "acute myocardial infarction"},
           {{"心脏康复护理", "cardiac rehabilitation nursing"},
            {"延续性护理", "transitional care"},
            {"早期活动干预", "early mobilisation"}},
           false}}},
        {"精神科",
         {{{"抑郁症", "depression"},
           {{"认知行为治疗", "cognitive behavioural therapy"},
            {"重复经颅磁刺激", "repetitive transcranial magnetic stimulation"},
            {"运动疗法", "exercise therapy"}}},
          {{"精神分裂症", "schizophrenia"},
           {{"长效注射剂治疗", "long-acting injectable antipsychotics"},
            {"社区康复干预", "community rehabilitation"},
            {"家庭心理教育", "family psychoeducation"}}},
          {{"广泛性焦虑障碍", "generalised anxiety disorder"},
           {{"认知行为治疗", "cognitive behavioural therapy"},
            {"正念减压训练", "mindfulness-based stress reduction"},
            {"药物联合心理治疗", "combined medication and psychotherapy"}}},
          {{"失眠障碍", "insomnia disorder"},
           {{"失眠认知行为治疗", "cognitive behavioural therapy for insomnia"},
            {"针刺治疗", "acupuncture"},
            {"正念减压训练", "mindfulness-based stress reduction"}}}}},
    };
    return table;
}

// The kinds of study, and how each says where its patients came from.
struct Study {
    // Goes at the end of a title in either language; the English one follows a colon, so it keeps
    // its small first letter.
    Named name;
    // Whole sentences for the "{method}" slot of an abstract. They carry placeholders of their own
    // ("{n}", "{d}" and, in some of the Chinese ones, "{i}"), which filled resolves after it has
    // put the sentence in.
    std::string method, englishMethod;
};

const std::vector<Study>& studies() {
    // Seven kinds. The length is a factor in drawSubject's count of combinations and the bound of
    // its first draw, so adding or removing one changes the subjects drawn from the same engine
    // state.
    static const std::vector<Study> list = {
        {{"疗效与安全性分析", "efficacy and safety"},
         "方法 回顾性分析2010年1月至2012年12月收治的{n}例{d}患者的临床资料，按治疗方式分为观察组和对照组。",
         "Methods The clinical data of {n} patients with {d} treated from 2010 to 2012 were retrospectively "
         "analysed."},
        {{"多中心随机对照研究", "a multicentre randomised controlled trial"},
         "方法 2010年1月至2012年12月在国内多家中心纳入{n}例{d}患者，随机分为观察组和对照组。",
         "Methods {n} patients with {d} were enrolled at several centres from 2010 to 2012 and randomly assigned "
         "to two groups."},
        {{"回顾性队列研究", "a retrospective cohort study"},
         "方法 回顾性纳入2010年1月至2012年12月收治的{n}例{d}患者，按是否接受{i}分为观察组和对照组。",
         "Methods A cohort of {n} patients with {d} treated from 2010 to 2012 was followed retrospectively."},
        {{"临床特点分析", "clinical characteristics"},
         "方法 收集2010年1月至2012年12月收治的{n}例{d}患者的临床特点与治疗经过，按治疗方式分为观察组和对照组。",
         "Methods The clinical features and course of {n} patients with {d} treated from 2010 to 2012 were "
         "reviewed."},
        {{"预后影响因素分析", "prognostic factors"},
         "方法 随访2010年1月至2012年12月收治的{n}例{d}患者，按治疗方式分为观察组和对照组，分析影响预后的因素。",
         "Methods {n} patients with {d} treated from 2010 to 2012 were followed up and the factors of their "
         "prognosis analysed."},
        {{"Meta分析", "a meta-analysis"},
         "方法 检索国内外数据库中{d}患者接受{i}的临床研究，合并分析共{n}例患者的资料，分为观察组和对照组。",
         "Methods Clinical studies of {d} were searched and pooled, covering {n} patients in all."},
        {{"前瞻性观察研究", "a prospective observational study"},
         "方法 前瞻性纳入2010年1月至2012年12月收治的{n}例{d}患者，按治疗方式分为观察组和对照组。",
         "Methods {n} patients with {d} admitted from 2010 to 2012 were enrolled prospectively."},
    };
    return list;
}

// Templates of the short Chinese abstract, joined in this order with nothing between them. The
// second is only a slot for the study's own method sentence, and it is the one that brings in the
// patient count.
const std::vector<std::string> kChineseSentences = {
    "目的 探讨{i}对{d}患者临床结局的影响。",
    "{method}",
    "观察组在常规治疗基础上给予{i}，对照组仅给予常规治疗。",
    "结果 观察组总有效率明显高于对照组，差异有统计学意义（P<0.05）。",
    "两组不良反应发生率比较，差异无统计学意义（P>0.05）。",
    "随访12个月，观察组再入院率较对照组降低。",
    "多因素Logistic回归分析显示，年龄和基线病情严重程度是预后的独立危险因素。",
    "结论 {i}可改善{d}患者的近期预后，且安全性良好，值得临床推广。"};
// The English counterpart, joined with spaces. The conclusion uses "{I}" because the treatment
// follows a label there and filled raises only the first letter of the whole sentence.
const std::vector<std::string> kEnglishSentences = {
    "Objective To investigate the effect of {i} on clinical outcomes in patients with {d}.",
    "{method}",
    "Patients were divided into an observation group and a control group according to treatment.",
    "Results The total effective rate of the observation group was significantly higher than that of the "
    "control group (P<0.05).",
    "There was no significant difference in the incidence of adverse reactions between the two groups.",
    "Multivariate analysis showed that age was an independent risk factor for poor prognosis.",
    "Conclusion {I} improves short-term prognosis in patients with {d} and is safe."};
// The subgroups of a detailed abstract, in pairs that share the patients between them.
const std::vector<std::pair<std::string, std::string>>& subgroups() {
    // Fourteen pairs, each giving two sentences, so a detailed abstract gains 28 of them. The
    // position of a pair enters the arithmetic of its figures, so reordering the pairs changes the
    // numbers printed beside them.
    static const std::vector<std::pair<std::string, std::string>> list = {{"年龄<65岁", "年龄≥65岁"},
                                                                          {"男性", "女性"},
                                                                          {"城市", "农村"},
                                                                          {"首次发病", "复发"},
                                                                          {"三级医院", "二级医院"},
                                                                          {"病程<5年", "病程≥5年"},
                                                                          {"吸烟", "不吸烟"},
                                                                          {"体重正常", "超重或肥胖"},
                                                                          {"基线病情较重", "基线病情较轻"},
                                                                          {"受教育年限≥9年", "受教育年限<9年"},
                                                                          {"门诊", "住院"},
                                                                          {"有家族史", "无家族史"},
                                                                          {"规律随访", "未规律随访"},
                                                                          {"合并其他慢性病", "无其他慢性病"}};
    return list;
}
const std::vector<std::string>& discussion() {
    // Closes the detailed abstract, after the subgroup sentences. These go through filled too, so
    // they may use the same placeholders as the short abstract.
    static const std::vector<std::string> list = {
        "讨论 本研究为{i}在{d}患者中的应用提供了新的临床证据。",
        "各亚组的结果方向一致，提示{i}的获益不依赖于患者的人口学特征。",
        "高龄患者的不良反应发生率略高，治疗期间应加强监测。",
        "本研究的局限性在于随访时间较短，部分患者失访，且未能评估长期生活质量。",
        "此外，各中心的常规治疗方案不完全相同，可能对结果产生一定影响。",
        "今后需要开展更大样本、更长随访时间的研究，以明确{i}的远期疗效及卫生经济学价值。"};
    return list;
}
// Each entry is a whole string, not a single char, because a Chinese character takes several bytes
// in UTF-8.
const std::vector<std::string> kSurnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙"};
const std::vector<std::string> kGivenNames = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "艳",
                                              "勇", "军", "杰", "涛", "明", "华", "强", "丽"};

// Replaces every occurrence of key and returns the changed copy. The key must not be empty, since
// an empty one would be found again at each position.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the key is not
    // expanded again and the loop ends.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
    return text;
}

// The diseases a field's journal draws its subjects from: the first of its table.
std::size_t drawnDiseases(const Field& field) {
    // Counts only the unbroken run at the start. Cardiology lists five diseases with the last
    // marked false, so the result is 4 and pick(4) can never reach the fifth.
    std::size_t count = 0;
    while (count < field.diseases.size() && field.diseases[count].drawn) ++count;
    return count;
}

// The indexes are used without a check, so field and disease must be valid positions in the table,
// as those from drawSubject and subjectsCarrying are. The reference points into the static table
// and outlives the subject.
const Disease& diseaseOf(const SampleText::Subject& subject) {
    return fieldTable()[subject.field].diseases[subject.disease];
}

// "{d}", "{i}", "{I}" (capitalised), "{n}" and "{method}" of a sentence filled for the subject.
std::string filled(std::string sentence, const SampleText::Subject& subject, bool english) {
    const Disease& disease = diseaseOf(subject);
    // The treatment number counts within this disease's own list, so it means nothing without the
    // field and disease beside it.
    const Named& treatment = disease.treatments[subject.treatment];
    const Study& study = studies()[subject.study];
    // Has to come first: the method sentence brings further "{n}", "{d}" and "{i}" with it, and
    // they would stay in the text if those had been replaced before.
    sentence = replaced(sentence, "{method}", english ? study.englishMethod : study.method);
    std::string capital = treatment.english;
    // Only a plain small letter is raised, 32 being the distance between small and capital letters
    // in ASCII: "statin therapy" becomes "Statin therapy", while "JAK inhibitor therapy" and
    // "SGLT2 inhibitor therapy" stay as they are.
    if (!capital.empty() && capital[0] >= 'a' && capital[0] <= 'z') capital[0] = static_cast<char>(capital[0] - 32);
    sentence = replaced(sentence, "{d}", english ? disease.name.english : disease.name.chinese);
    sentence = replaced(sentence, "{i}", english ? treatment.english : treatment.chinese);
    // The key is matched with its case, so "{i}" above has left "{I}" alone. The value is English
    // whatever the language asked for, and the Chinese templates do not use it.
    sentence = replaced(sentence, "{I}", capital);
    // The count is printed as it stands, so a subject whose cases is still 0 would be described
    // with 0 patients.
    sentence = replaced(sentence, "{n}", std::to_string(subject.cases));
    // Covers a sentence that opens with a filled-in lower-case term. Chinese text is left out of
    // this step altogether.
    if (english && !sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 32);
    return sentence;
}

}  // namespace

// The one place here where engine_ is advanced directly. The result lies between 0 and count - 1,
// and for an empty range it is 0, which is not a valid index into an empty list.
std::size_t SampleText::pick(std::size_t count) {
    // A count of 0 returns before the engine is touched and so uses up no draw, whereas pick(1)
    // does use one although its result can only be 0.
    return count == 0 ? 0 : engine_() % count;
}

// The specialties in the order of fieldTable, so a position here is a Subject's field number. This
// is not the order of journalSpecialties: entry 1 is cardiology here and respiratory medicine
// there.
const std::vector<std::string>& SampleText::fields() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& field : fieldTable()) out.push_back(field.specialty);
        return out;
    }();
    return names;
}

// Most fields answer with their own specialty. The general journal's name is empty, so for its
// subjects the disease decides: depression gives psychiatry, while gout has no owner and gives an
// empty string.
std::string SampleText::specialtyOf(const Subject& subject) {
    const std::string& specialty = fields()[subject.field < fields().size() ? subject.field : 0];
    if (!specialty.empty()) return specialty;
    // The general journal's subjects that a field of its own also writes about.
    static const std::map<std::string, std::string> owners = {{"慢性肾脏病", "肾内科"}, {"抑郁症", "精神科"}};
    // Found by the exact Chinese disease name, so a disease renamed in the table has to be renamed
    // in the map as well. Nephrology has no field of its own, and this lookup is the only way it
    // is returned.
    const auto owner = owners.find(diseaseName(subject));
    return owner == owners.end() ? std::string() : owner->second;
}

// The four name getters return references into the static table, so the results may be kept after
// the subject is gone. They need valid indexes, as diseaseOf does.
const std::string& SampleText::diseaseName(const Subject& subject) {
    return diseaseOf(subject).name.chinese;
}
const std::string& SampleText::englishDiseaseName(const Subject& subject) {
    return diseaseOf(subject).name.english;
}
// Looks in the list of the subject's own disease: treatment 0 is urate-lowering therapy for gout
// but cognitive behavioural therapy for depression.
const std::string& SampleText::treatmentName(const Subject& subject) {
    return diseaseOf(subject).treatments[subject.treatment].chinese;
}
const std::string& SampleText::englishTreatmentName(const Subject& subject) {
    return diseaseOf(subject).treatments[subject.treatment].english;
}

// Returns 60 to 459 patients.
std::size_t SampleText::drawCases() {
    // The results of these two draws are dropped, but each moves the engine on. Without them the
    // count below and everything drawn later from the same engine would come out differently.
    pick(2);
    pick(2);
    return 60 + pick(400);
}

// Gives a subject its patient count if it has none yet; a count set earlier stays, so the Chinese
// and English abstracts of one subject name the same number.
void SampleText::drawEnglishCases(Subject& subject) {
    pick(2);
    // Drawn before the test on purpose of place in the sequence: the engine moves by two draws
    // whether or not the number is used, so later texts do not depend on where the count came
    // from.
    const std::size_t drawn = 60 + pick(400);
    if (subject.cases == 0) subject.cases = drawn;
}

// Draws study, treatment and disease in that order, then steps past titles that are taken. A field
// number out of range falls back to the general journal's. The caller's cases is stored unchanged,
// and 0 leaves it for drawEnglishCases to fill.
SampleText::Subject SampleText::drawSubject(std::size_t field, std::size_t cases,
                                            const std::function<bool(const std::string&)>& taken) {
    const Field& of = fieldTable()[field < fieldTable().size() ? field : 0];
    Subject subject;
    subject.field = field < fieldTable().size() ? field : 0;
    subject.cases = cases;
    // The order of these draws is part of the result: swapping two of them would hand each the
    // other's random number and give other subjects.
    subject.study = pick(studies().size());
    const std::size_t treatment = pick(3);
    // Only the leading drawn diseases take part, both in the draw and in the search below, so a
    // subject that has to move on never lands on one marked false.
    const std::size_t diseases = drawnDiseases(of);
    subject.disease = pick(diseases);
    subject.treatment = treatment;
    pick(2);  // the English title's draw, kept so the texts after it keep their place
    // A title is one article's: a subject already taken moves on to the next combination of the
    // field (treatment, then study, then disease) that is not.
    const std::size_t treatments = 3, kinds = studies().size();
    const std::size_t combinations = diseases * kinds * treatments;
    // Numbers the combination with treatment as the fastest digit, then study, then disease. With
    // 4 diseases, 7 studies and 3 treatments there are 84; disease 1, study 2, treatment 2 is (1 *
    // 7 + 2) * 3 + 2 = 29.
    const std::size_t start = (subject.disease * kinds + subject.study) * treatments + subject.treatment;
    // With no taken function the first draw stands. Otherwise each pass tests the current title
    // and moves on if it is used. If all the titles are taken, the last step comes back to the
    // start and the first draw is returned, so a duplicate is possible then. The search makes no
    // draws of its own.
    for (std::size_t step = 1; taken && step <= combinations && taken(chineseTitle(subject)); ++step) {
        // Always counted from the start, not from the last try, and wrapped at the end: from 83 of
        // 84 the next combination is 0.
        const std::size_t at = (start + step) % combinations;
        // Undoes the numbering above. 30, the successor of 29, gives treatment 0, then 30 / 3 =
        // 10, which is study 3 and disease 1. This holds only while every disease of the field has
        // the same number of treatments.
        subject.treatment = at % treatments;
        subject.study = at / treatments % kinds;
        subject.disease = at / treatments / kinds;
    }
    return subject;
}

// Lists every combination in the given fields whose Chinese title contains the word, without
// drawing. The word may come from the disease, the treatment or the study. Fields are visited in
// the order given, and one listed twice gives its subjects twice.
std::vector<SampleText::Subject> SampleText::subjectsCarrying(const std::string& word,
                                                              const std::vector<std::size_t>& fields) {
    std::vector<Subject> out;
    for (const std::size_t f : fields) {
        // An unknown field number is skipped here, unlike in drawSubject, which falls back to the
        // general journal's field.
        if (f >= fieldTable().size()) continue;
        const Field& field = fieldTable()[f];
        // Runs over all the diseases, including those marked false, which is how these get into
        // articles. Thyroid nodules, for example, are never drawn for endocrinology, yet searching
        // that field for them gives 7 studies times 3 treatments, 21 subjects.
        for (std::size_t d = 0; d < field.diseases.size(); ++d)
            for (std::size_t s = 0; s < studies().size(); ++s)
                for (std::size_t t = 0; t < field.diseases[d].treatments.size(); ++t) {
                    // The patient count is not set here, so it has to be filled in before an
                    // abstract is made from one of these.
                    const Subject subject{.field = f, .disease = d, .treatment = t, .study = s};
                    if (chineseTitle(subject).find(word) != std::string::npos) out.push_back(subject);
                }
    }
    return out;
}

// This string is what drawSubject hands to taken and what subjectsCarrying searches, so a change
// of wording affects both. The patient count is not part of it: two subjects that differ only in
// cases have the same title. Gout with treatment 0 and study 1 gives "痛风患者降尿酸治疗的多中心随机对照研究".
std::string SampleText::chineseTitle(const Subject& subject) {
    return diseaseName(subject) + "患者" + treatmentName(subject) + "的" + studies()[subject.study].name.chinese;
}

std::string SampleText::englishTitle(const Subject& subject) {
    // The study name is added after filled has run, so it is not searched for placeholders:
    // "Urate-lowering therapy in patients with gout: a multicentre randomised controlled trial".
    return filled("{I} in patients with {d}: ", subject, true) + studies()[subject.study].name.english;
}

std::string SampleText::chineseAbstract(const Subject& subject) {
    std::string text;
    // No separator is needed, since the Chinese sentences end in full-width punctuation.
    for (const auto& sentence : kChineseSentences) text += filled(sentence, subject, false);
    return text;
}

// Reads the same subject as the Chinese abstract and so agrees with it on disease, treatment and
// number of patients, provided cases is not changed between the two calls.
std::string SampleText::englishAbstract(const Subject& subject) {
    std::string text;
    for (const auto& sentence : kEnglishSentences) {
        // The space goes before each sentence but the first, so the text neither starts nor ends
        // with one.
        if (!text.empty()) text += " ";
        text += filled(sentence, subject, true);
    }
    return text;
}

// Extends the short abstract with figures for each subgroup and a discussion. The figures are
// computed from the patient count and the position of the subgroup, not drawn, so the same subject
// gives the same text and the engine is left alone.
std::string SampleText::detailedChineseAbstract(const Subject& subject) {
    std::string text = chineseAbstract(subject);
    // Drawn counts start at 60, so the floor of 40 matters only for a subject with a small or
    // unset count; it keeps the subgroups from being empty.
    const std::size_t n = std::max<std::size_t>(subject.cases, 40);
    for (std::size_t j = 0; j < subgroups().size(); ++j) {
        // Each pair shares the patients: its first subgroup holds 30-69% of them.
        const std::size_t first = n * (30 + (j * 17 + n) % 40) / 100;
        // The second size is the remainder, not a percentage of its own, so the two add up to n
        // despite the rounding down. With 200 patients the first pair gets 30%, 60 and 140; the
        // second gets 30 + 217 % 40 = 47%, 94 and 106.
        const std::size_t sizes[2] = {first, n - first};
        const std::string names[2] = {subgroups()[j].first, subgroups()[j].second};
        for (std::size_t h = 0; h < 2; ++h) {
            // Differs between neighbouring subgroups, so their percentages vary, and includes n,
            // so articles with other counts show other figures.
            const std::size_t seed = j * 2 + h + n;
            // The observation group gets 72 to 91 percent and the control group 6 to 14 points
            // less. That is at least 58, so the unsigned subtraction cannot wrap. Seed 200 gives
            // 72 and 72 - 6 - 2 = 64.
            const std::size_t effective = 72 + seed * 7 % 20, control = effective - 6 - seed % 9;
            // From 4 to 12 percent, with the control group equal or up to 3 points higher, a small
            // gap that fits the short abstract's statement of no significant difference. Seed 200
            // gives 5 and 5.
            const std::size_t adverse = 4 + seed * 5 % 9, adverseControl = adverse + seed % 4;
            // The control group is always 3 to 8 points higher, in line with the lower readmission
            // rate the short abstract reports. Seed 200 gives 12 and 12 + 3 + 2 = 17.
            const std::size_t readmitted = 6 + seed * 3 % 11, readmittedControl = readmitted + 3 + seed % 6;
            char sentence[512];
            // The fixed text is about 45 Chinese characters of three bytes each in UTF-8, so with
            // the name and numbers it stays well below 512 bytes. A much longer template would be
            // cut off, possibly inside a character.
            std::snprintf(
                sentence, sizeof sentence,
                "%s亚组共%zu例，观察组与对照组的总有效率分别为%zu%%和%zu%%，不良反应发生率分别为%zu%%和%zu%%，"
                "12个月再入院率分别为%zu%%和%zu%%。",
                names[h].c_str(), sizes[h], effective, control, adverse, adverseControl, readmitted, readmittedControl);
            text += sentence;
        }
    }
    for (const auto& sentence : discussion()) text += filled(sentence, subject, false);
    return text;
}

std::string SampleText::authors() {
    // Two to five authors. Nothing keeps the same name from coming up twice in one list.
    const std::size_t count = 2 + pick(4);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ", ";
        text += pickFrom(kSurnames) + pickFrom(kGivenNames);
        // About half the names get a second given character. It is drawn only in that case, so the
        // number of draws used by a list depends on the names in it.
        if (pick(2)) text += pickFrom(kGivenNames);
    }
    return text;
}

std::string SampleText::date(int dayIndex) {
    // Newest first: day 0 is 2013-12-28, each index a few days earlier, twelve months a year.
    const int days = dayIndex * 3;
    // Index 10 is 30 days back: one whole month gives November, and the 2 days left over give day
    // 26, so the date is 2013-11-26.
    const int month = 12 - (days / 28) % 12;
    const int day = 28 - days % 28;
    // A year is 12 * 28 = 336 days here, so index 112 is the first of the next year back,
    // 2012-12-28. The month wraps to December at the same step.
    const int year = 2013 - days / (28 * 12);
    char text[16];
    // The padding with zeros gives each date ten characters and makes sorting as text the same as
    // sorting by time.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

const std::vector<std::string>& SampleText::journalNames() {
    // Matched by position with journalSpecialties: entry 10 here, the journal of infectious
    // diseases, belongs to entry 10 there. A journal added, removed or moved has to be changed in
    // both lists.
    static const std::vector<std::string> names = {
        "中华医学杂志",     "中华结核和呼吸杂志", "中华外科杂志", "中华儿科杂志",  "中华妇产科杂志", "中华心血管病杂志",
        "中华神经科杂志",   "中华肿瘤杂志",       "中华消化杂志", "中华眼科杂志",  "中华传染病杂志", "中华糖尿病杂志",
        "中华急诊医学杂志", "中华骨科杂志",       "中华护理杂志", "中华精神科杂志"};
    return names;
}

const std::vector<std::string>& SampleText::specialtyNames() {
    // Contains the specialties of the field table except the general journal's empty one, and
    // nephrology besides. The spelling has to be the same as there and in specialtyOf, or
    // comparisons by name would fail. The order is its own, so positions cannot be used in the
    // other lists.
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
    // Twenty-five titles, in the same order as the words of collectionSubjects.
    static const std::vector<std::string> names = {
        "糖尿病诊疗新进展", "心肌梗死指南解读", "肺癌靶向治疗专题", "脑卒中康复精选", "脓毒症集束化治疗",
        "儿童哮喘管理",     "围手术期护理要点", "高血压患者随访",   "慢阻肺急性加重", "乳腺癌综合治疗",
        "慢性肾脏病管理",   "类风湿关节炎新药", "胃食管反流诊治",   "社区获得性肺炎", "急诊胸痛评估",
        "抗菌药物合理使用", "骨质疏松防治",     "甲状腺结节评估",   "妊娠期糖尿病",   "心力衰竭新疗法",
        "房颤抗凝策略",     "血脂管理进展",     "老年综合评估",     "重症营养支持",   "肿瘤免疫治疗"};
    return names;
}

const std::vector<std::string>& SampleText::collectionSubjects() {
    // The word for each collection in the form the article titles use, which may differ from the
    // collection's own name: the one on "房颤" has "心房颤动" here, because that is the disease name in
    // the table. A word that occurs in no title would give an empty result from subjectsCarrying.
    static const std::vector<std::string> words = {
        "糖尿病",     "心肌梗死",     "肺癌",       "脑卒中",           "脓毒症",
        "儿童哮喘",   "围手术期",     "高血压",     "慢性阻塞性肺疾病", "乳腺癌",
        "慢性肾脏病", "类风湿关节炎", "胃食管反流", "社区获得性肺炎",   "胸痛",
        "抗菌药物",   "骨质疏松",     "甲状腺结节", "妊娠期糖尿病",     "心力衰竭",
        "心房颤动",   "血脂",         "老年",       "营养支持",         "免疫检查点抑制剂"};
    return words;
}

}  // namespace standin
