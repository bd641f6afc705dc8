/*
 * Runs the prefs command in process against a real SQLite file in a temporary folder and checks
 * its exit status, output and error text. The fixture seeds four keys, Run captures both streams,
 * and Stored opens the file on its own to see what a command really wrote. The statuses tested are
 * 0 for success, 1 for a key or backup that is not there, and 2 for bad arguments or a store that
 * cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefsCommand.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempDir.h"

using engine::PrefsValue;

namespace {

struct Result {
  int status;
  std::string out, err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  PrefsCommandTest() {
    // A local store, so it is closed before a command opens the same file. The folder already
    // exists at this point because members are built before the constructor body runs.
    engine::SqlitePrefs store(dir / "prefs.sqlite");
    store.Set("Tambolin", PrefsValue::String("{\"Coin\":30,\"Levels\":[2,1]}"));
    store.Set("AmendInitLanguageType", PrefsValue::Int(7));
    store.Set("VELMARO_AD_LAST_TIME_KEY", PrefsValue::String("2026-03-01 12:00:00"));
    store.Set("digits", PrefsValue::String("42"));
  }
  // An empty dataDir selects the fixture's seeded folder; tests of other folders pass their own
  // path.
  Result Run(std::vector<std::string> args, const std::string& dataDir = "") {
    std::ostringstream out, err;
    int status = engine::RunPrefsCommand(dataDir.empty() ? dir.path() : dataDir, args, out, err);
    return {status, out.str(), err.str()};
  }
  // Goes around the command and reads through a fresh store, so a wrong type shows up even where
  // the printed text looks the same. An absent key comes back with kind None.
  PrefsValue Stored(const std::string& key) { return engine::SqlitePrefs(dir / "prefs.sqlite").Get(key); }
  testsupport::TempDir dir;
};

TEST_F(PrefsCommandTest, DumpPrintsEveryKeySortedWithTypedValues) {
  Result r = Run({"dump"});
  EXPECT_EQ(r.status, 0);
  // Integers are printed bare and texts quoted, so the text 42 stays distinct from a number.
  // Uppercase keys sort before lowercase ones, which puts digits last.
  EXPECT_EQ(r.out,
            "{\"AmendInitLanguageType\":7,\"Tambolin\":\"{\\\"Coin\\\":30,\\\"Levels\\\":[2,1]}\","
            "\"VELMARO_AD_LAST_TIME_KEY\":\"2026-03-01 12:00:00\",\"digits\":\"42\"}\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(PrefsCommandTest, GetPrintsTheValueAlone) {
  struct Case {
    const char* key;
    int status;
    const char* out;
  };
  // Unlike dump, get prints a text raw, without quotes or escapes, so its output does not tell the
  // text 42 from the integer 42.
  for (const Case& c : {Case{"AmendInitLanguageType", 0, "7\n"},
                        Case{"Tambolin", 0, "{\"Coin\":30,\"Levels\":[2,1]}\n"},
                        Case{"digits", 0, "42\n"},
                        Case{"absent", 1, ""}}) {
    SCOPED_TRACE(c.key);
    Result r = Run({"get", c.key});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    if (c.status == 1) {
      EXPECT_NE(r.err.find("absent"), std::string::npos) << r.err;
    }
  }
}

TEST_F(PrefsCommandTest, SetAndSetIntReplaceValueAndType) {
  EXPECT_EQ(Run({"set", "AmendInitLanguageType", "3"}).status, 0);
  // The plain set stores a text even when the argument looks like a number and the key held an
  // integer before.
  EXPECT_EQ(Stored("AmendInitLanguageType"), PrefsValue::String("3"));
  EXPECT_EQ(Run({"set-int", "AmendInitLanguageType", "-12"}).status, 0);
  EXPECT_EQ(Stored("AmendInitLanguageType"), PrefsValue::Int(-12));
  EXPECT_EQ(Run({"set-int", "new", "+5"}).status, 0);
  EXPECT_EQ(Stored("new"), PrefsValue::Int(5));
  EXPECT_EQ(Run({"set", "text", "héllo wörld"}).status, 0);
  Result r = Run({"get", "text"});
  EXPECT_EQ(r.out, "héllo wörld\n");
  EXPECT_NE(Run({"dump"}).out.find("\"new\":5,\"text\":\"héllo wörld\""), std::string::npos);
}

TEST_F(PrefsCommandTest, DeleteRemovesTheKey) {
  EXPECT_EQ(Run({"delete", "Tambolin"}).status, 0);
  EXPECT_EQ(Stored("Tambolin").kind, engine::Prefs::Kind::None);
  EXPECT_EQ(Run({"get", "Tambolin"}).status, 1);
  EXPECT_EQ(Run({"delete", "Tambolin"}).status, 0) << "deleting an absent key is not an error";
}

TEST_F(PrefsCommandTest, BackupsAreListedAndOneCanBeRestored) {
  {
    engine::SqlitePrefs store(dir / "prefs.sqlite");
    // Both backup values are cut-off JSON on purpose: restore has to copy the text as it is,
    // without parsing it.
    store.Set("Tambolin.backup.20260301-120000", PrefsValue::String("{\"Coin\":900,"));
    store.Set("Tambolin.backup.20260302-080000", PrefsValue::String("{\"Coin\":950"));
  }
  Result list = Run({"backups"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "Tambolin.backup.20260301-120000\nTambolin.backup.20260302-080000\n");
  Result r = Run({"restore", "Tambolin.backup.20260301-120000"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Stored("Tambolin"), PrefsValue::String("{\"Coin\":900,"));
  EXPECT_EQ(Stored("Tambolin.backup.20260301-120000"), PrefsValue::String("{\"Coin\":900,"));  // kept
  // Three ways to be refused: the live key itself, a well-formed backup name that is not stored,
  // and a name with nothing before the .backup. part.
  for (const char* notABackup : {"Tambolin", "Tambolin.backup.19990101-000000", ".backup.x"}) {
    Result bad = Run({"restore", notABackup});
    EXPECT_EQ(bad.status, 1) << notABackup;
    EXPECT_NE(bad.err.find("no backup"), std::string::npos) << bad.err;
  }
  EXPECT_EQ(Stored("Tambolin"), PrefsValue::String("{\"Coin\":900,"));
}

TEST_F(PrefsCommandTest, BadArgumentsExitTwoNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // The number must fill the whole argument and fit an int: 12x fails on its tail, and 2147483648
  // is one more than the largest int. The message quotes the argument, so even an empty one is
  // visible as ''.
  const Case cases[] = {
      {{}, "missing command"},
      {{"list"}, "'list'"},
      {{"get"}, "expected KEY"},
      {{"get", "a", "b"}, "expected KEY"},
      {{"dump", "x"}, "expected no operands"},
      {{"set", "k"}, "expected KEY TEXT"},
      {{"set-int", "k"}, "expected KEY N"},
      {{"set-int", "k", "abc"}, "'abc'"},
      {{"set-int", "k", "12x"}, "'12x'"},
      {{"set-int", "k", ""}, "''"},
      {{"set-int", "k", "2147483648"}, "'2147483648'"},
      {{"delete"}, "expected KEY"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
  // The set and set-int cases share the key k, so one look covers them together.
  EXPECT_EQ(Stored("k").kind, engine::Prefs::Kind::None) << "a refused command stores nothing";
}

TEST_F(PrefsCommandTest, ReadingAFolderWithoutAStoreCreatesNothing) {
  std::string empty = dir / "nothing-here";
  Result dump = Run({"dump"}, empty);
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out, "{}\n");
  EXPECT_EQ(Run({"get", "Tambolin"}, empty).status, 1);
  // Must be checked before the set-int below, which creates the folder.
  EXPECT_FALSE(std::filesystem::exists(empty));
  EXPECT_EQ(Run({"set-int", "Coin", "1"}, empty).status, 0) << "writing creates the folder and the store";
  EXPECT_EQ(Run({"get", "Coin"}, empty).out, "1\n");
}

TEST_F(PrefsCommandTest, ADamagedStoreIsReportedNotCrashedOn) {
  std::string bad = dir / "bad";
  std::filesystem::create_directories(bad);
  {
    std::ofstream out(bad + "/prefs.sqlite", std::ios::binary);
    // The file exists but lacks the SQLite header, so the result is status 2 and not the empty
    // dump a missing store gives.
    out << std::string(2048, 'Z');
  }
  Result r = Run({"dump"}, bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("prefs.sqlite"), std::string::npos) << r.err;
}

}  // namespace
