// The file backend of the preferences store: one SQLite database with a
// single key/value table, in WAL mode. Each change is its own committed
// transaction (synchronous=NORMAL: it survives the process being killed at
// any moment, and a value is never half written); Save commits once more with
// synchronous=FULL, which syncs the log, so the changes also survive a power cut.
#pragma once

#include <string>

#include "engine/prefs/PrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs : public PrefsBackend {
 public:
  // Opens (creating the folder and the file when missing); throws PrefsError.
  explicit SqlitePrefs(const std::string& file);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  PrefsValue Get(const std::string& key) override;
  void Set(const std::string& key, const PrefsValue& value) override;
  void Delete(const std::string& key) override;
  void DeleteAll() override;
  void Save() override;
  std::vector<std::string> Keys() override;

  const std::string& file() const { return _file; }

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  // Throws PrefsError when the file is damaged or its tables are not this store's own.
  void CheckIntact();
  void Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void Step(sqlite3_stmt* stmt, const char* what);
  void Close();

  std::string _file;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _set = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
  sqlite3_stmt* _keys = nullptr;
  sqlite3_stmt* _countSave = nullptr;
  bool _unsynced = true;  // changes committed since the last Save (or made before this connection)
};

}  // namespace engine
