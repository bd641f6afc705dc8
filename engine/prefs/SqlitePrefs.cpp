#include "engine/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// How long a change waits for another process (the prefs command, a second
// copy of the game) holding the file, before it reports the file as busy.
constexpr int kBusyTimeoutMs = 2000;

// The tables as this store makes them (as SQLite records the statements
// below, without IF NOT EXISTS). Only this store writes the file: a
// table of another shape (a constraint, a NOT NULL), a trigger or a view would
// refuse or change the game's writes while it plays on.
constexpr const char* kKvTable = "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID";
constexpr const char* kMetaTable = "CREATE TABLE meta(k TEXT PRIMARY KEY, v) WITHOUT ROWID";

// Resets a statement when the scope ends, whatever happened.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  int n = sqlite3_column_bytes(stmt, column);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

}  // namespace

SqlitePrefs::SqlitePrefs(const std::string& file) : _file(file) {
  std::error_code ec;
  fs::path parent = fs::path(file).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) throw PrefsError("cannot create the data folder " + parent.string() + ": " + ec.message());
  }
  int rc = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
    Close();
    throw PrefsError("cannot open the preferences file " + file + ": " + msg);
  }
  try {
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    // The first statement reads the header: a file that is not a database fails here.
    Exec("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID");
    // The store's own bookkeeping, apart from the game's keys: Save writes here.
    Exec("CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v) WITHOUT ROWID");
    CheckIntact();
    sqlite3_stmt* mode = Prepare("PRAGMA journal_mode=WAL");
    std::string got = sqlite3_step(mode) == SQLITE_ROW ? ColumnText(mode, 0) : std::string();
    sqlite3_finalize(mode);
    if (got != "wal")
      Log::Warning("prefs: " + file + " cannot use write-ahead logging (journal mode '" + got +
                   "'); changes are still committed one by one");
    Exec("PRAGMA synchronous=NORMAL");
    _get = Prepare("SELECT v FROM kv WHERE k = ?1");
    _set = Prepare("INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v");
    _delete = Prepare("DELETE FROM kv WHERE k = ?1");
    _deleteAll = Prepare("DELETE FROM kv");
    _keys = Prepare("SELECT k FROM kv ORDER BY k");
    _countSave = Prepare(
        "INSERT INTO meta(k, v) VALUES('saves', 1) ON CONFLICT(k) DO UPDATE SET v = v + 1");
  } catch (...) {
    Close();
    throw;
  }
}

SqlitePrefs::~SqlitePrefs() { Close(); }

void SqlitePrefs::CheckIntact() {
  // quick_check reads every page: a zeroed or torn page shows now, not as a
  // failed save at the end of a run.
  sqlite3_stmt* check = Prepare("PRAGMA quick_check");
  int rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW ? ColumnText(check, 0) : std::string(sqlite3_errmsg(_db));
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW || verdict != "ok")
    throw PrefsError("the preferences file " + _file + " is damaged (" + verdict + "); it is left as it is");
  sqlite3_stmt* schema = Prepare("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
  std::string odd;
  while ((rc = sqlite3_step(schema)) == SQLITE_ROW && odd.empty()) {
    std::string type = ColumnText(schema, 0), name = ColumnText(schema, 1), sql = ColumnText(schema, 2);
    bool ours = type == "table" && ((name == "kv" && sql == kKvTable) || (name == "meta" && sql == kMetaTable));
    if (!ours) odd = type + " '" + name + "'";
  }
  sqlite3_finalize(schema);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail("cannot read its layout");
  if (!odd.empty())
    throw PrefsError("the preferences file " + _file + " holds a " + odd +
                     " this game does not make; it would refuse or change the game's saves, so it is left as it is");
}

void SqlitePrefs::Close() {
  for (sqlite3_stmt** s : {&_get, &_set, &_delete, &_deleteAll, &_keys, &_countSave}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (_db) sqlite3_close(_db);  // the last connection checkpoints and removes the log
  _db = nullptr;
}

void SqlitePrefs::Fail(const std::string& what) const {
  std::string msg = _db ? sqlite3_errmsg(_db) : "not open";
  throw PrefsError("preferences file " + _file + ": " + what + ": " + msg);
}

void SqlitePrefs::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw PrefsError("preferences file " + _file + ": " + msg);
  }
}

sqlite3_stmt* SqlitePrefs::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    Fail(std::string("cannot prepare '") + sql + "'");
  return stmt;
}

void SqlitePrefs::Step(sqlite3_stmt* stmt, const char* what) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(what);
}

PrefsValue SqlitePrefs::Get(const std::string& key) {
  ResetOnExit reset{_get};
  BindText(_get, 1, key);
  int rc = sqlite3_step(_get);
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) Fail("cannot read '" + key + "'");
  switch (sqlite3_column_type(_get, 0)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
      // Only this store writes the file, with 32-bit values; clamp anything wider.
      sqlite3_int64 n = sqlite3_column_int64(_get, 0);
      if (n > INT_MAX) n = INT_MAX;
      if (n < INT_MIN) n = INT_MIN;
      return PrefsValue::Int(static_cast<int>(n));
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: return PrefsValue::String(ColumnText(_get, 0));
    default: {  // a real written by another tool: its text form
      const unsigned char* t = sqlite3_column_text(_get, 0);
      return PrefsValue::String(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
}

void SqlitePrefs::Set(const std::string& key, const PrefsValue& value) {
  if (value.kind == Prefs::Kind::None) {
    Delete(key);
    return;
  }
  ResetOnExit reset{_set};
  BindText(_set, 1, key);
  // The value column has no declared type, so SQLite keeps the type it is given:
  // an integer stays an integer and a text that looks like a number stays a text.
  if (value.kind == Prefs::Kind::Int)
    sqlite3_bind_int(_set, 2, value.number);
  else
    BindText(_set, 2, value.text);
  Step(_set, ("cannot write '" + key + "'").c_str());
  _unsynced = true;
}

void SqlitePrefs::Delete(const std::string& key) {
  ResetOnExit reset{_delete};
  BindText(_delete, 1, key);
  Step(_delete, ("cannot delete '" + key + "'").c_str());
  _unsynced = true;
}

void SqlitePrefs::DeleteAll() {
  ResetOnExit reset{_deleteAll};
  Step(_deleteAll, "cannot delete every key");
  _unsynced = true;
}

void SqlitePrefs::Save() {
  if (!_unsynced) return;
  // One commit with synchronous=FULL syncs the write-ahead log, and with it
  // every change committed before it: all of them then survive a power cut.
  // (A checkpoint would do too, but it syncs two files and rewrites the
  // database each time: about three times slower under load.)
  Exec("PRAGMA synchronous=FULL");
  try {
    ResetOnExit reset{_countSave};
    Step(_countSave, "cannot sync to disk");
  } catch (...) {
    Exec("PRAGMA synchronous=NORMAL");
    throw;
  }
  Exec("PRAGMA synchronous=NORMAL");
  _unsynced = false;
}

std::vector<std::string> SqlitePrefs::Keys() {
  ResetOnExit reset{_keys};
  std::vector<std::string> keys;
  for (;;) {
    int rc = sqlite3_step(_keys);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail("cannot list the keys");
    keys.push_back(ColumnText(_keys, 0));
  }
  return keys;
}

}  // namespace engine
