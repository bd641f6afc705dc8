// The attribution token table: star milestone name -> the attribution
// service's token for it, read once from the text resource "E_Android" when
// the holder behaviour is created (on its own scene object "ReadTrackEvenTxt").
//
// Format: the text is split at every line feed, nothing trimmed (a carriage
// return stays part of its line); lines pair up as key, token, key, token...;
// an empty key ends the table; a final key without a token line gets the
// empty token; a key seen twice stops loading there.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Velmaro::Analytics {

class ReadTrackEvenTxt : public engine::Behaviour {
 public:
  ReadTrackEvenTxt();

  // The holder, created with its scene object when there is none or it was destroyed.
  static ReadTrackEvenTxt* Instance();
  // The token of _key (exact match), or none.
  std::optional<std::string> GetContentByKey(const std::string& _key) const;
  // Loads the table from "E_Android"; runs once, when the behaviour is created.
  void ReadTextToDic();
  // The table of a token text, with the trace line of a duplicate key.
  static std::unordered_map<std::string, std::string> ParseTable(const std::string& text);

  std::unordered_map<std::string, std::string> TextDic;
  static inline engine::Handle<ReadTrackEvenTxt> instance;

 protected:
  void Awake() override;

 private:
  bool _loaded = false;
};

}  // namespace Velmaro::Analytics
