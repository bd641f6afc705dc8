#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {

namespace {

struct State {
  std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefs>();
  std::string lastError;
  std::string lastLogged;  // a failure that repeats every frame is logged once
};

State& S() {
  static State state;
  return state;
}

// Runs op on the backend; a storage failure is recorded and logged, never thrown.
template <class Op, class R>
R Guarded(Op&& op, R onFailure) {
  State& s = S();
  try {
    R r = op(*s.backend);
    s.lastError.clear();
    return r;
  } catch (const PrefsError& e) {
    s.lastError = e.what();
    if (s.lastError != s.lastLogged) {
      Log::Error(std::string("prefs: ") + e.what());
      s.lastLogged = s.lastError;
    }
    return onFailure;
  }
}

template <class Op>
void GuardedVoid(Op&& op) {
  Guarded(
      [&](PrefsBackend& b) {
        op(b);
        return true;
      },
      false);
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

Prefs::Kind Prefs::KindOf(const std::string& key) { return Read(key).kind; }

std::vector<std::string> Prefs::Keys() {
  return Guarded([](PrefsBackend& b) { return b.Keys(); }, std::vector<std::string>{});
}

const std::string& Prefs::LastError() { return S().lastError; }

void Prefs::OpenFile(const std::string& file) {
  // Opened first: a file that fails to open leaves the current store in place.
  auto backend = std::make_unique<SqlitePrefs>(file);
  UseBackend(std::move(backend));
}

void Prefs::UseMemory() { UseBackend(std::make_unique<MemoryPrefs>()); }

void Prefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
  State& s = S();
  s.backend = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
  s.lastError.clear();
  s.lastLogged.clear();
}

PrefsBackend& Prefs::Backend() { return *S().backend; }

}  // namespace engine
