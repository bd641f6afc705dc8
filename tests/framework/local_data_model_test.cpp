// The key/value data model: typed values as JSON texts under fixed keys, and
// what a key never written reads as.
#include "framework/tools/LocalDataModel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "framework/audio/LocalMusicInfo.h"
#include "tests/support/EngineFixture.h"

namespace {

using Velmaro::ToolUtil::LocalDataKey;
using Velmaro::ToolUtil::LocalDataModel;

class LocalDataModelTest : public testsupport::EngineFixture {
 protected:
  // LackKey is static and outlives a test, so notes left by an earlier one would break the exact
  // comparisons below.
  LocalDataModelTest() { LocalDataModel::LackKey.clear(); }
};

TEST_F(LocalDataModelTest, ValuesAreStoredAsJsonUnderTheKeysName) {
  LocalDataModel::SetLocalDataByKey(LocalDataKey::Coin, 120);
  // The stored name is a fixed prefix followed by the key's own name, so changing either one would
  // cut off values already saved.
  EXPECT_EQ(engine::Prefs::GetString("DataKey_Tambolin1235454Coin"), "120");
  LocalDataModel::SetLocalDataByKey(LocalDataKey::Today, std::string("2026-03-01"));
  // The quotes belong to the stored value: a string is written as a JSON text, not as its bare
  // characters.
  EXPECT_EQ(engine::Prefs::GetString("DataKey_Tambolin1235454Today"), "\"2026-03-01\"");
  framework::LocalMusicInfo music;
  music.BGValue = 0.5f;
  LocalDataModel::SetLocalDataByKey(LocalDataKey::LocalMusicInfo, music);
  EXPECT_EQ(engine::Prefs::GetString("DataKey_Tambolin1235454LocalMusicInfo"),
            R"({"BGValue":0.5,"EffectValue":1,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true})");
}

TEST_F(LocalDataModelTest, ValuesReadBackAsTheyWereStored) {
  LocalDataModel::SetLocalDataByKey(LocalDataKey::MaxMapLv, 7);
  LocalDataModel::SetLocalDataByKey(LocalDataKey::AttackLv, std::vector<int>{1, 2, 3});
  // A key does not fix the type of its value. The caller chooses it at each call, so reader and
  // writer have to agree on it.
  LocalDataModel::SetLocalDataByKey(LocalDataKey::DailyDay, std::map<std::string, float>{{"a", 1.25f}});
  framework::LocalMusicInfo music;
  music.IsShake = false;
  LocalDataModel::SetLocalDataByKey(LocalDataKey::LocalMusicInfo, music);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::MaxMapLv), 7);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<std::vector<int>>(LocalDataKey::AttackLv), (std::vector<int>{1, 2, 3}));
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_FLOAT_EQ((LocalDataModel::GetLocalDataByKey<std::map<std::string, float>>(LocalDataKey::DailyDay).at("a")),
                  1.25f);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<framework::LocalMusicInfo>(LocalDataKey::LocalMusicInfo), music);
  EXPECT_TRUE(LocalDataModel::LackKey.empty());
}

TEST_F(LocalDataModelTest, AKeyNeverWrittenGivesTheTypesDefaultAndIsNoted) {
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin), 0);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<std::string>(LocalDataKey::Today), "");
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<framework::LocalMusicInfo>(LocalDataKey::LocalMusicInfo),
            framework::LocalMusicInfo{});
  // A second read of the same missing key. It is noted again, which also shows that the first read
  // did not store the default it returned.
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin), 0);
  // Keys are noted in the order of the reads and duplicates are kept, so Coin stands at both ends.
  EXPECT_EQ(LocalDataModel::LackKey, (std::vector<LocalDataKey>{LocalDataKey::Coin, LocalDataKey::Today,
                                                                LocalDataKey::LocalMusicInfo, LocalDataKey::Coin}));
}

TEST_F(LocalDataModelTest, AStoredTextOfAnotherTypeReadsAsTheDefault) {
  // Well-formed JSON of the wrong type; the text after it is not JSON at all. Both give 0 without
  // an exception.
  engine::Prefs::SetString("DataKey_Tambolin1235454Coin", "\"many\"");
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin), 0);
  engine::Prefs::SetString("DataKey_Tambolin1235454Coin", "{not json");
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin), 0);
  // LackKey tells a key that was never written from one whose text could not be used, although
  // both read as the default.
  EXPECT_TRUE(LocalDataModel::LackKey.empty()) << "something was stored";
}

}  // namespace
