// SaveInfo: base of a progress record stored as one compact JSON text under
// the preferences key KeyInfo::SaveInfo_key. A derived record describes its
// public fields in order; loading fills them from the stored text. A damaged
// text loses only what cannot be read: every member that still parses is
// recovered, and the text as it was is kept under a backup key before the
// first save replaces it.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace KeyInfo {
inline constexpr const char* SaveInfo_key = "Tambolin";
}

class SaveInfo {
 public:
  virtual ~SaveInfo() = default;
  // Writes the whole record under the key, replacing the previous value.
  void Save() const;
  // Members that were stored but could not be read (kept at their first-start
  // values); "*" first when the text as a whole was not a JSON object.
  const std::vector<std::string>& UnreadableMembers() const { return _unreadable; }
  // Whether the last Load found a stored value.
  bool WasStored() const { return _wasStored; }

 protected:
  SaveInfo() = default;
  // Reads the record from the store, or runs Init() when nothing is stored.
  // Derived classes call it at the end of their constructor, once their own
  // declared values are in place.
  void Load();
  // First-start values of a record that was never saved.
  virtual void Init() {}
  // The record as JSON, members in declaration order.
  virtual engine::Json ToJson() const = 0;
  // Fills the members present in json; returns the names of those present
  // with an unreadable value (they keep their first-start values).
  virtual std::vector<std::string> FromJson(const engine::Json& json) = 0;
  // Brings read values the game cannot hold back into range (saturating);
  // returns what it changed, as "member ... was ..." phrases for the log.
  virtual std::vector<std::string> Sanitise() { return {}; }

 private:
  // Keeps the text the last Load did not fully understand; false when it could not.
  bool KeepBackup() const;

  std::vector<std::string> _unreadable;
  mutable std::string _backupPending;
  bool _wasStored = false;
};
