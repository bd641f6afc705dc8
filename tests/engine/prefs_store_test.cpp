/*
 * Checks stored preferences at three levels. The first group sends the same cases through the
 * static Prefs front to a memory backend and to an SQLite file, so the two must behave alike. The
 * second group works on the file store: its table layout, the files it refuses to open, a blocked
 * write, and how Prefs turns a backend's exceptions into fallbacks plus an error text. The last
 * group covers the choice of data folder. Since the active backend is shared by the whole process,
 * the Prefs fixtures switch back to memory after each test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempDir.h"
#include "tests/support/ScopedEnv.h"

using engine::Prefs;
using engine::PrefsValue;

namespace {

// Every case runs against both backends through the Prefs front.
struct BackendCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores, as GoogleTest demands.
  const char* name;
  bool file;
};
// GoogleTest finds this overload by argument type and uses it to print the parameter; otherwise it
// would show the struct's raw bytes.
void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

class PrefsBackendTest : public ::testing::TestWithParam<BackendCase> {
 protected:
  void SetUp() override {
    if (GetParam().file)
      Prefs::OpenFile(dir / "prefs.sqlite");
    else
      Prefs::UseMemory();
  }
  // Runs before dir is destroyed, so the file backend is replaced while its folder still exists.
  void TearDown() override { Prefs::UseMemory(); }
  // The file backend answers from the file: reopen it to prove the value is stored.
  void Reopen() {
    // The switch to memory in between lets go of the open file first. The memory case does nothing
    // here, because its values have no file to come back from.
    if (GetParam().file) {
      Prefs::UseMemory();
      Prefs::OpenFile(dir / "prefs.sqlite");
    }
  }
  testsupport::TempDir dir;
};

TEST_P(PrefsBackendTest, AbsentKeyAnswersTheFallback) {
  EXPECT_FALSE(Prefs::HasKey("missing"));
  EXPECT_EQ(Prefs::KindOf("missing"), Prefs::Kind::None);
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_EQ(Prefs::GetInt("missing", -7), -7);
  EXPECT_TRUE(Prefs::Keys().empty());
  // Asking for an absent key is a normal answer, not a failure, so no error text is left behind.
  EXPECT_EQ(Prefs::LastError(), "");
}

struct ValueCase {
  const char* what;
  std::string key;
  PrefsValue value;
};

TEST_P(PrefsBackendTest, ValuesReadBackExactlyWithTheirType) {
  const std::string big(64 * 1024, 'x');
  // The NUL case passes its length of 3 explicitly, since a plain literal would end at the NUL and
  // store just "a". The empty key and the empty text are ordinary entries, distinct from absent
  // ones.
  const ValueCase cases[] = {
      {"plain text", "Tambolin", PrefsValue::String("{\"Coin\":30,\"Levels\":[1,2]}")},
      {"empty text is a value", "empty", PrefsValue::String("")},
      {"a text that looks like a number stays a text", "digits", PrefsValue::String("42")},
      {"a text with a NUL byte", "nul", PrefsValue::String(std::string("a\0b", 3))},
      {"non-Latin key and value", "花费金币", PrefsValue::String("Привет, العالم")},
      {"64 KB text", "big", PrefsValue::String(big)},
      {"zero", "zero", PrefsValue::Int(0)},
      {"largest int", "max", PrefsValue::Int(INT_MAX)},
      {"smallest int", "min", PrefsValue::Int(INT_MIN)},
      {"empty key", "", PrefsValue::Int(5)},
  };
  // All values are written before the single reopening, so the cases also prove that the keys do
  // not disturb each other.
  for (const auto& c : cases) {
    if (c.value.kind == Prefs::Kind::Int)
      Prefs::SetInt(c.key, c.value.number);
    else
      Prefs::SetString(c.key, c.value.text);
  }
  Reopen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Prefs::HasKey(c.key));
    EXPECT_EQ(Prefs::KindOf(c.key), c.value.kind);
    if (c.value.kind == Prefs::Kind::Int) {
      // The fallbacks 99 and "fb" match no value in the table, so a fallback cannot be mistaken
      // for a stored value. Reading with the wrong type answers the fallback and never converts:
      // the text 42 read as an integer gives 99.
      EXPECT_EQ(Prefs::GetInt(c.key, 99), c.value.number);
      EXPECT_EQ(Prefs::GetString(c.key, "fb"), "fb") << "an integer is not a text";
    } else {
      EXPECT_EQ(Prefs::GetString(c.key, "fb"), c.value.text);
      EXPECT_EQ(Prefs::GetInt(c.key, 99), 99) << "a text is not an integer";
    }
  }
  EXPECT_EQ(Prefs::LastError(), "");
}

TEST_P(PrefsBackendTest, SetReplacesValueAndType) {
  Prefs::SetInt("k", 12);
  Prefs::SetString("k", "now a text");
  Reopen();
  EXPECT_EQ(Prefs::KindOf("k"), Prefs::Kind::String);
  EXPECT_EQ(Prefs::GetString("k"), "now a text");
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  Prefs::SetInt("k", 13);
  Reopen();
  EXPECT_EQ(Prefs::KindOf("k"), Prefs::Kind::Int);
  EXPECT_EQ(Prefs::GetInt("k"), 13);
  EXPECT_EQ(Prefs::GetString("k", "none"), "none");
  // Integer over integer, read back without reopening. The key count after it shows that the
  // changes of type replaced the one entry instead of adding others.
  Prefs::SetInt("k", 14);
  EXPECT_EQ(Prefs::GetInt("k"), 14);
  EXPECT_EQ(Prefs::Keys().size(), 1u);
}

TEST_P(PrefsBackendTest, KeysAreSortedBytewise) {
  for (const char* k : {"b", "a", "B", "ä", "a2", "CashOutCheck10"}) Prefs::SetInt(k, 1);
  Reopen();
  // Order is by unsigned byte: B is 0x42, a is 0x61, and ä starts with 0xC3 in UTF-8, so it comes
  // last. A signed comparison would put it first. The shorter a precedes a2.
  std::vector<std::string> expected{"B", "CashOutCheck10", "a", "a2", "b", "ä"};
  EXPECT_EQ(Prefs::Keys(), expected);
}

TEST_P(PrefsBackendTest, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "two");
  Prefs::SetString("c", "three");
  Prefs::DeleteKey("b");
  // Deleting an absent key must leave the others alone, as the list of a and c below confirms.
  Prefs::DeleteKey("never-there");
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a", "c"}));
  Prefs::DeleteAll();
  Reopen();
  EXPECT_TRUE(Prefs::Keys().empty());
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::SetInt("a", 3);  // the store is usable after clearing it
  EXPECT_EQ(Prefs::GetInt("a"), 3);
}

TEST_P(PrefsBackendTest, SaveKeepsEveryValue) {
  Prefs::SetString("s", "v");
  Prefs::SetInt("i", 7);
  Prefs::Save();
  Prefs::Save();  // nothing new to sync
  EXPECT_EQ(Prefs::LastError(), "");
  Reopen();
  EXPECT_EQ(Prefs::GetString("s"), "v");
  EXPECT_EQ(Prefs::GetInt("i"), 7);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsBackendTest,
                         ::testing::Values(BackendCase{"memory", false}, BackendCase{"sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the file store itself -------------------------------------------------

class SqlitePrefsTest : public ::testing::Test {
 protected:
  void TearDown() override { Prefs::UseMemory(); }
  testsupport::TempDir dir;
};

TEST_F(SqlitePrefsTest, OpeningCreatesTheFolderAndTheFile) {
  // None of the three folders exists yet, so opening has to create the whole chain and not just
  // the last one.
  std::string file = dir / "a/b/glassfall/prefs.sqlite";
  Prefs::OpenFile(file);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  Prefs::SetInt("x", 1);
  EXPECT_EQ(Prefs::GetInt("x"), 1);
}

TEST_F(SqlitePrefsTest, ValuesSurviveReopeningWithoutSave) {
  std::string file = dir / "prefs.sqlite";
  {
    // The inner scope ends the store without a call to Save, so each Set has to reach the file by
    // itself.
    engine::SqlitePrefs store(file);
    store.Set("Tambolin", PrefsValue::String("{\"Coin\":5}"));
    store.Set("AmendInitLanguageType", PrefsValue::Int(3));
  }
  engine::SqlitePrefs again(file);
  EXPECT_EQ(again.Get("Tambolin"), PrefsValue::String("{\"Coin\":5}"));
  EXPECT_EQ(again.Get("AmendInitLanguageType"), PrefsValue::Int(3));
}

TEST_F(SqlitePrefsTest, FileHasTheKeyValueTableInWalMode) {
  std::string file = dir / "prefs.sqlite";
  {
    engine::SqlitePrefs store(file);
    store.Set("k", PrefsValue::Int(1));
  }
  sqlite3* db = nullptr;
  // Opened with SQLite directly, and read-only, so the checks do not depend on the store's own
  // code and cannot alter the file. WAL mode is recorded in the file, which lets this second
  // connection see it.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Returns the first column of the first row as text, or an empty string if the statement does
  // not compile or has no row. The text is copied before sqlite3_finalize, which ends the life of
  // SQLite's pointer.
  auto scalar = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
  };
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
  std::string schema = scalar("SELECT sql FROM sqlite_master WHERE name = 'kv'");
  EXPECT_NE(schema.find("k TEXT PRIMARY KEY"), std::string::npos) << schema;
  EXPECT_NE(schema.find("WITHOUT ROWID"), std::string::npos) << schema;
  // Asks SQLite for the storage class, because a text "1" would look the same as the integer when
  // read as text.
  EXPECT_EQ(scalar("SELECT typeof(v) FROM kv WHERE k = 'k'"), "integer");
  sqlite3_close(db);
}

TEST_F(SqlitePrefsTest, AFileThatIsNotAStoreIsRefusedAndTheOldStoreStays) {
  std::string file = dir / "prefs.sqlite";
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(4096, 'G') << "this is not a database";
  }
  Prefs::UseMemory();
  // A marker in the memory backend: it can still be read at the end only if the failed opening
  // left that backend in place.
  Prefs::SetInt("kept", 1);
  try {
    Prefs::OpenFile(file);
    FAIL() << "a damaged file must not open";
  } catch (const engine::PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_EQ(Prefs::GetInt("kept"), 1);
  // The damaged file is left as it was, for the player or a maintainer to look at.
  EXPECT_EQ(std::filesystem::file_size(file), 4096u + 22u);
}

// Damage SQLite itself accepts when it opens the file: each would make every
// save fail (or vanish) while the game played on.
TEST_F(SqlitePrefsTest, AStoreWhoseTablesRefuseOrChangeWritesIsRefusedAtOpening) {
  // One kind of damage: apply changes a closed, working store at the given path, and message is a
  // part of the error text that opening must then give.
  struct Damage {
    const char* what;
    std::function<void(const std::string& file)> apply;
    const char* message;
  };
  // The ASSERT macros return from the enclosing function, so the lambda must return void, and a
  // failure inside leaves the lambda but not the test.
  auto exec = [](const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  const Damage damages[] = {
      {"a trigger that aborts",
       [&](const std::string& f) {
         // The file still opens in SQLite; the abort would come only when a row of kv is updated.
         exec(f, "CREATE TRIGGER no_saves BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       "holds a trigger 'no_saves'"},
      {"a CHECK constraint",
       [&](const std::string& f) {
         // The column names and key match a real store, but the check turns away values of three
         // or more characters. The 10 characters of {"Coin":5} would already fail.
         exec(f, "DROP TABLE kv; CREATE TABLE kv(k TEXT PRIMARY KEY, v CHECK (length(v) < 3)) WITHOUT ROWID");
       },
       "holds a table 'kv'"},
      {"a NOT NULL table of another shape",
       [&](const std::string& f) { exec(f, "DROP TABLE kv; CREATE TABLE kv(k TEXT PRIMARY KEY, v NOT NULL, w NOT NULL)"); },
       "holds a table 'kv'"},
      {"a zeroed page",
       [&](const std::string& f) {
         // Leaving WAL mode brings the content into the main file, so no log can stand in for the
         // page zeroed next. The 20000 random bytes make the file several pages longer.
         exec(f, "PRAGMA journal_mode=DELETE; CREATE TABLE filler(x); INSERT INTO filler VALUES (randomblob(20000))");
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         // SQLite counts pages from 1, so with 4096-byte pages this offset is the start of page 2,
         // and the write covers that page exactly.
         io.seekp(4096);  // page 2: a table's root
         io << std::string(4096, '\0');
       },
       "is damaged"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // The position in the array gives each damage its own file, prefs-0 to prefs-3, so none
    // inherits the harm done by another.
    std::string file = dir / (std::string("prefs-") + std::to_string(&d - damages) + ".sqlite");
    {
      engine::SqlitePrefs store(file);
      store.Set("Tambolin", PrefsValue::String("{\"Coin\":5}"));
    }
    d.apply(file);
    // Measured after the damage, so the comparison at the end covers the refused opening alone.
    auto before = std::filesystem::file_size(file);
    try {
      engine::SqlitePrefs store(file);
      // Records the failure and goes on, so the remaining kinds of damage are still tried.
      ADD_FAILURE() << "a damaged store opened";
    } catch (const engine::PrefsError& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(d.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::filesystem::file_size(file), before);  // left as it is
  }
}

TEST_F(SqlitePrefsTest, AFolderThatCannotBeCreatedIsReported) {
  // A plain file stands where a folder is needed, which makes creation fail whatever rights the
  // user has.
  std::string blocker = dir / "plainfile";
  std::ofstream(blocker) << "x";
  EXPECT_THROW(Prefs::OpenFile(blocker + "/sub/prefs.sqlite"), engine::PrefsError);
}

TEST_F(SqlitePrefsTest, AWriteBlockedByAnotherProcessFailsVisiblyAndKeepsTheOldValue) {
  std::string file = dir / "prefs.sqlite";
  Prefs::OpenFile(file);
  Prefs::SetString("k", "old");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without writing anything. SQLite keeps locks per
  // connection, so this one blocks the store just as another process would.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Prefs::SetString("k", "new");  // waits for the lock, then gives up
  // The error must be read before any further Prefs call that works, because the GetString below
  // clears it.
  EXPECT_NE(Prefs::LastError(), "");
  EXPECT_NE(Prefs::LastError().find(file), std::string::npos) << Prefs::LastError();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Prefs::GetString("k"), "old");
  EXPECT_EQ(Prefs::LastError(), "") << "the next operation that works clears the failure";
  Prefs::SetString("k", "new");
  EXPECT_EQ(Prefs::GetString("k"), "new");
}

// A backend whose storage fails: Prefs answers fallbacks and reports, never throws.
class BrokenBackend : public engine::PrefsBackend {
 public:
  // The texts differ by kind of call: reads say "disk gone", changes say "disk full" and Save says
  // "cannot sync". A test can thus tell from LastError which call failed last.
  PrefsValue Get(const std::string&) override { throw engine::PrefsError("disk gone"); }
  void Set(const std::string&, const PrefsValue&) override { throw engine::PrefsError("disk full"); }
  void Delete(const std::string&) override { throw engine::PrefsError("disk full"); }
  void DeleteAll() override { throw engine::PrefsError("disk full"); }
  void Save() override { throw engine::PrefsError("cannot sync"); }
  std::vector<std::string> Keys() override { throw engine::PrefsError("disk gone"); }
};

TEST_F(SqlitePrefsTest, StorageFailuresBecomeFallbacksAndAReport) {
  // Prefs takes ownership of the backend through the unique_ptr.
  Prefs::UseBackend(std::make_unique<BrokenBackend>());
  EXPECT_NO_THROW(Prefs::SetString("k", "v"));
  EXPECT_EQ(Prefs::LastError(), "disk full");
  EXPECT_EQ(Prefs::GetString("k", "fb"), "fb");
  EXPECT_EQ(Prefs::LastError(), "disk gone");
  // From here the read failures show up as the caller's fallback, as false, or as an empty list,
  // so they look like absent keys unless LastError is asked.
  EXPECT_EQ(Prefs::GetInt("k", 4), 4);
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_TRUE(Prefs::Keys().empty());
  Prefs::Save();
  EXPECT_EQ(Prefs::LastError(), "cannot sync");
}

TEST_F(SqlitePrefsTest, WriteFailuresAreReportedOnceAndRememberedForTheEndOfTheRun) {
  Prefs::UseBackend(std::make_unique<BrokenBackend>());
  EXPECT_EQ(Prefs::FirstWriteFailure(), "");
  EXPECT_EQ(Prefs::GetString("k", "fb"), "fb");  // a failed read is no failed save
  EXPECT_EQ(Prefs::FirstWriteFailure(), "");
  Prefs::SetString("k", "v");
  Prefs::Save();
  Prefs::DeleteKey("k");
  // Set, Save and Delete have all failed by now, and the text is that of the Set; the "cannot
  // sync" from Save has not replaced it.
  EXPECT_EQ(Prefs::FirstWriteFailure(), "disk full");
  Prefs::UseMemory();
  // The memory of a failure belongs to the backend in use, so switching to another one starts with
  // none.
  EXPECT_EQ(Prefs::FirstWriteFailure(), "");
}

// ---- the data folder ---------------------------------------------------------

using testsupport::ScopedEnv;

TEST(DataDirTest, DefaultFollowsXdgDataHomeElseHome) {
  // HOME stays set for the whole test while each block below gives XDG_DATA_HOME a different
  // state.
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(engine::DataDir::Default(), "/data/xdg/glassfall");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(engine::DataDir::Default(), "/home/player/.local/share/glassfall");
  }
  {
    // An empty value counts as unset; taken literally it would give /glassfall at the root of the
    // file system.
    ScopedEnv xdg("XDG_DATA_HOME", "");
    EXPECT_EQ(engine::DataDir::Default(), "/home/player/.local/share/glassfall");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
    EXPECT_EQ(engine::DataDir::Default(), "/home/player/.local/share/glassfall");
  }
}

TEST(DataDirTest, TemporaryFoldersAreFreshAndEmpty) {
  std::string a = engine::DataDir::MakeTemporary();
  std::string b = engine::DataDir::MakeTemporary();
  // Two calls in a row must not share a folder, or one run could see the values of another.
  EXPECT_NE(a, b);
  EXPECT_TRUE(std::filesystem::is_directory(a));
  EXPECT_TRUE(std::filesystem::is_empty(a));
  EXPECT_EQ(engine::DataDir::PrefsFile(a), a + "/prefs.sqlite");
  // The folders stay until someone deletes them, so the test removes both itself.
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

}  // namespace
