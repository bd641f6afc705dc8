// The preferences store: texts and integers by key, everything the game keeps
// between runs. Default backend: one SQLite file in the data folder; tests use
// the in-memory backend. Process-wide, main thread only.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class PrefsBackend;

// A store that cannot be opened, read or written; the message names the file.
class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Prefs {
 public:
  enum class Kind { None, Int, String };

  static bool HasKey(const std::string& key);
  // The stored text, or fallback when the key is absent or holds an integer.
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetString(const std::string& key, const std::string& value);
  // The stored integer, or fallback when the key is absent or holds a text.
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetInt(const std::string& key, int value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Every change is committed when made; Save also makes it durable on disk.
  static void Save();

  // Backups of a value the game could not understand, kept before it is
  // replaced: text is stored under "KEY.backup.yyyyMMdd-HHmmss" (the local
  // time now), unless a backup of key already holds the same text. Returns
  // the backup's key, or "" when it could not be written (see LastError).
  static std::string KeepBackup(const std::string& key, const std::string& text);
  // The key a backup key belongs to ("Tambolin" for "Tambolin.backup.20260301-120000"),
  // or "" when backupKey names no backup.
  static std::string BackedUpKey(const std::string& backupKey);

  static Kind KindOf(const std::string& key);
  static std::vector<std::string> Keys();  // sorted

  // The failure of the last operation (a full disk, a locked or damaged file),
  // empty when it succeeded. Failures are also logged, and never thrown: a
  // failed read answers the fallback, a failed write leaves the old value.
  static const std::string& LastError();
  // The first write that failed since the backend was chosen ("" when none
  // did): a run that could not save says so when it ends.
  static const std::string& FirstWriteFailure();

  // Backends. Opening the file store creates the folder and the file when
  // missing; throws PrefsError when the file cannot be opened or is not a
  // preferences file (the previous backend stays in use then).
  static void OpenFile(const std::string& file);
  static void UseMemory();
  static void UseBackend(std::unique_ptr<PrefsBackend> backend);
  // The backend in use: the in-memory one until another is chosen.
  static PrefsBackend& Backend();
};

}  // namespace engine
