// The player's first-run record: the installation id and the local time of
// the first run. Stored as {"uuid":"...","newTimeStr":"yyyy-MM-dd HH:mm:ss"}.
#pragma once

#include <string>
#include <utility>

namespace Velmaro::Ad {

class GamePlayerBean {
 public:
  const std::string& Uuid() const { return uuid; }
  void Uuid(std::string v) { uuid = std::move(v); }
  const std::string& NewTimeStr() const { return newTimeStr; }
  void NewTimeStr(std::string v) { newTimeStr = std::move(v); }

  std::string ToJson() const;
  // Reads a stored record; false (out unchanged) unless the text is a JSON
  // object with a text "uuid" and a "newTimeStr" that reads as a local time.
  static bool FromJson(const std::string& text, GamePlayerBean& out);

 private:
  std::string uuid;        // 32 lower-case hexadecimal digits; empty in a fresh bean
  std::string newTimeStr;  // "yyyy-MM-dd HH:mm:ss"
};

}  // namespace Velmaro::Ad
