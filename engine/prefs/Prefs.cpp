/*
 * Sends the game's reads and writes to one process-wide backend, in memory until another is
 * chosen. The calls pass through Guarded, which turns a PrefsError into a fallback result and
 * keeps its message in the shared State. LastError therefore speaks only of the latest guarded
 * call, reads included, and must be looked at before the next one.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {

namespace {

struct State {
  std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefs>();
  std::string lastError;
  std::string lastLogged;  // a failure that repeats every frame is logged once
  std::string firstWriteFailure;  // since the backend was chosen
};

State& S() {
  static State state;
  return state;
}

// Runs op on the backend; a storage failure is recorded and logged, never
// thrown. Write failures (a full disk, a store that refuses changes) are
// reported once a run: the game plays on, and the store keeps its last good state.
template <class Op, class R>
R Guarded(Op&& op, R onFailure, bool writes = false) {
  State& s = S();
  try {
    R r = op(*s.backend);
    // Success clears lastError but not lastLogged, so a read failure that comes and goes with the
    // same message is still logged once.
    s.lastError.clear();
    return r;
  } catch (const PrefsError& e) {
    s.lastError = e.what();
    // After the first write failure, later ones enter neither branch: they only update lastError,
    // even when their message differs.
    if (writes && s.firstWriteFailure.empty()) {
      s.firstWriteFailure = s.lastError;
      Log::Error(std::string("prefs: ") + e.what() +
                 "; the game plays on, but what it saves from now on may be lost");
      s.lastLogged = s.lastError;
    } else if (!writes && s.lastError != s.lastLogged) {
      Log::Error(std::string("prefs: ") + e.what());
      s.lastLogged = s.lastError;
    }
    return onFailure;
  }
}

template <class Op>
void GuardedVoid(Op&& op) {
  // Guarded needs a result to return, so op is wrapped to give a bool that is then dropped. The
  // last argument marks the call as a write, which covers Save too.
  Guarded(
      [&](PrefsBackend& b) {
        op(b);
        return true;
      },
      false, true);
}

PrefsValue Read(const std::string& key) {
  return Guarded([&](PrefsBackend& b) { return b.Get(key); }, PrefsValue{});
}

}  // namespace

bool Prefs::HasKey(const std::string& key) { return Read(key).kind != Kind::None; }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  PrefsValue v = Read(key);
  return v.kind == Kind::String ? v.text : fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  GuardedVoid([&](PrefsBackend& b) { b.Set(key, PrefsValue::String(value)); });
}

int Prefs::GetInt(const std::string& key, int fallback) {
  PrefsValue v = Read(key);
  return v.kind == Kind::Int ? v.number : fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
  GuardedVoid([&](PrefsBackend& b) { b.Set(key, PrefsValue::Int(value)); });
}

void Prefs::DeleteKey(const std::string& key) {
  GuardedVoid([&](PrefsBackend& b) { b.Delete(key); });
}

void Prefs::DeleteAll() {
  GuardedVoid([](PrefsBackend& b) { b.DeleteAll(); });
}

void Prefs::Save() {
  GuardedVoid([](PrefsBackend& b) { b.Save(); });
}

namespace {
constexpr const char* kBackupInfix = ".backup.";
}  // namespace

std::string Prefs::KeepBackup(const std::string& key, const std::string& text) {
  const std::string prefix = key + kBackupInfix;
  // rfind with position 0 can match only at the start, so this is a prefix test. Finding the same
  // text again returns the old backup, which keeps repeated calls from piling up copies.
  for (const std::string& k : Keys())
    if (k.rfind(prefix, 0) == 0 && GetString(k) == text) return k;
  std::string stamp = prefix + Clock::FormatLocal(Clock::Now(), "%Y%m%d-%H%M%S");
  std::string backup = stamp;
  // Two different texts backed up within one second share a stamp; the second gets "-2", the next
  // "-3", so no earlier backup is overwritten.
  for (int n = 2; HasKey(backup); ++n) backup = stamp + "-" + std::to_string(n);
  SetString(backup, text);
  // The order matters: LastError still tells how SetString went, while GetString replaces it with
  // its own outcome.
  return LastError().empty() && GetString(backup) == text ? backup : std::string();
}

std::string Prefs::BackedUpKey(const std::string& backupKey) {
  // The last infix counts, so a backup of a backup, "A.backup.1.backup.2", belongs to
  // "A.backup.1". Only the infix is looked for; the stamp's form is not checked.
  size_t at = backupKey.rfind(kBackupInfix);
  return at == std::string::npos || at == 0 ? std::string() : backupKey.substr(0, at);
}

Prefs::Kind Prefs::KindOf(const std::string& key) { return Read(key).kind; }

std::vector<std::string> Prefs::Keys() {
  return Guarded([](PrefsBackend& b) { return b.Keys(); }, std::vector<std::string>{});
}

const std::string& Prefs::LastError() { return S().lastError; }
const std::string& Prefs::FirstWriteFailure() { return S().firstWriteFailure; }

void Prefs::OpenFile(const std::string& file) {
  // Opened first: a file that fails to open leaves the current store in place.
  auto backend = std::make_unique<SqlitePrefs>(file);
  UseBackend(std::move(backend));
}

void Prefs::UseMemory() { UseBackend(std::make_unique<MemoryPrefs>()); }

void Prefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
  State& s = S();
  // A null backend becomes an empty in-memory one, because Guarded and Backend dereference the
  // pointer unchecked.
  s.backend = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
  // These records describe the replaced backend; clearing them lets the new one's first failures
  // be logged.
  s.lastError.clear();
  s.lastLogged.clear();
  s.firstWriteFailure.clear();
}

// Calls made through this reference bypass Guarded, so a PrefsError reaches the caller. UseBackend
// destroys the object it refers to.
PrefsBackend& Prefs::Backend() { return *S().backend; }

}  // namespace engine
