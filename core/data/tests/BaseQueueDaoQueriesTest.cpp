#include "core/data/BaseQueueDao.h"

#include <gtest/gtest.h>

#include "core/data/BaseDao.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/sql/Database.h"

namespace paperlark {
namespace {

using platform::Json;

class BaseQueueDaoQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BaseDao::resetForTesting();
        BaseQueueDao::init()->copyUserDB();
        platform::Database db;
        ASSERT_TRUE(db.open(BaseQueueDao::databasePath()));
        ASSERT_TRUE(db.executeScript(
            "INSERT INTO province VALUES (1, '北京市'), (2, '河北省');"
            "INSERT INTO city VALUES (10, '北京市', 1), (20, '石家庄市', 2);"
            "INSERT INTO hospital_new VALUES (1, '协和医院', '北京协和医院', 10), (2, '协和医院', '协和', 10),"
            " (3, '省人民医院', '河北省人民医院', 20);"
            "INSERT INTO hospital_acdemic_new VALUES (1, '北京医学院', '北京 医学院', 1), (2, '河北医科大学', "
            "'河北医大', 2);"
            "INSERT INTO mediacalspeciality VALUES (100, '内科', 1532, 2), (101, '外科', 1532, 1), (102, '心内科', "
            "100, 1);"
            "INSERT INTO position VALUES (1, '主任医师', 2), (2, '住院医师', 1);"
            "INSERT INTO universityspeciality VALUES (1, '临床医学', 1);"
            "INSERT INTO degree VALUES (1, '博士', 2), (2, '硕士', 1);"));
    }
    void TearDown() override { BaseDao::resetForTesting(); }
    TempSandbox sandbox;
};

TEST_F(BaseQueueDaoQueriesTest, ReferenceQueriesReadTheLiteratureCopy) {
    auto dao = BaseQueueDao::init();
    EXPECT_EQ(dao->getHospitalProvince(),
              (BaseQueueDao::Rows{{{"name", "北京市"}, {"Pid", "1"}}, {{"name", "河北省"}, {"Pid", "2"}}}));
    EXPECT_EQ(dao->getHospitalCityByKeyword(2),
              (BaseQueueDao::Rows{{{"name", "石家庄市"}, {"Cid", "20"}, {"PCName", "河北省"}, {"ProvinceId", "2"}}}));
    EXPECT_EQ(
        dao->getHospital(10),
        (BaseQueueDao::Rows{{{"name", "协和医院"}, {"CityId", "10"}, {"PCName", "北京市"}, {"ProvinceId", "1"}}}));
    EXPECT_EQ(dao->getHospitalByKeyword("协和"), (BaseQueueDao::Rows{{{"name", "协和医院"}, {"id", "10"}}}));
    EXPECT_EQ(dao->getUniversity(2),
              (BaseQueueDao::Rows{{{"name", "河北医科大学"}, {"PCName", "河北省"}, {"PCid", "2"}}}));
    EXPECT_EQ(dao->getUniversityByKeyword("北京 医"), (BaseQueueDao::Rows{{{"name", "北京医学院"}, {"id", "1"}}}));
    EXPECT_FALSE(dao->getHospitalByKeyword(""));
    EXPECT_FALSE(dao->getUniversityByKeyword(""));
    EXPECT_FALSE(dao->getHospital(99));
    // Text that looks like SQL is only ever a bound value.
    EXPECT_FALSE(dao->getHospitalByKeyword("' OR 1=1 --"));

    const auto specials = dao->getSpecials();
    ASSERT_EQ(specials.size(), 2u);
    EXPECT_EQ(specials[0]->tagname(), "外科");
    EXPECT_EQ(specials[1]->tagname(), "内科");
    ASSERT_TRUE(specials[1]->childs());
    ASSERT_EQ(specials[1]->childs()->size(), 1u);
    EXPECT_EQ((*specials[1]->childs())[0]->tagname(), "心内科");
    ASSERT_EQ(dao->getTitles().size(), 2u);
    EXPECT_EQ(dao->getTitles()[0]->tagname(), "住院医师");
    EXPECT_EQ(dao->getSubjects().size(), 1u);
    EXPECT_EQ(dao->getRecords()[0]->tagid(), 2);
}

TEST_F(BaseQueueDaoQueriesTest, AMissingCopyAnswersNothingAndIsNotCreated) {
    BaseDao::resetForTesting();
    platform::Sandbox::removePath(BaseQueueDao::databasePath());
    auto dao = BaseQueueDao::init();
    EXPECT_FALSE(dao->getHospitalProvince());
    EXPECT_TRUE(dao->getTitles().empty());
    EXPECT_TRUE(dao->getSpecials().empty());
    EXPECT_FALSE(platform::Sandbox::fileExists(BaseQueueDao::databasePath()));
}

}  // namespace
}  // namespace paperlark
