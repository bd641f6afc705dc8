/*
 * Loads the table of milestone names and tokens once and answers lookups from memory. Instance()
 * creates the scene object with this component, and Awake then fills TextDic through ReadTextToDic
 * and ParseTable.
 */
#include "sdk/analytics/ReadTrackEvenTxt.h"

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "framework/core/LogUtility.h"

namespace Velmaro::Analytics {

ReadTrackEvenTxt::ReadTrackEvenTxt() { _wantsFrameCalls = false; }

ReadTrackEvenTxt* ReadTrackEvenTxt::Instance() {
  if (!instance) instance = engine::GameObject::Create("ReadTrackEvenTxt")->AddComponent<ReadTrackEvenTxt>();
  return instance.Get();
}

void ReadTrackEvenTxt::Awake() { ReadTextToDic(); }

std::optional<std::string> ReadTrackEvenTxt::GetContentByKey(const std::string& _key) const {
  auto it = TextDic.find(_key);
  // No value means the key is not in the table; a key stored without a token line gives an empty
  // text instead.
  if (it == TextDic.end()) return std::nullopt;
  return it->second;
}

std::unordered_map<std::string, std::string> ReadTrackEvenTxt::ParseTable(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      // What follows the last line feed is a line too, even when empty: "a\n1\n" gives "a", "1"
      // and "", and the empty third line then ends the table.
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  std::unordered_map<std::string, std::string> table;
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string& key = lines[i];
    // The first token of a repeated key stands and later pairs are not read: the lines a, 1, b, 2,
    // a, 3, c, 4 give only a=1 and b=2.
    if (table.count(key)) {
      Velmaro::LogUtility::instance()->Log("The Key :" + key + " exists in and dictionary");
      break;
    }
    if (key.empty()) break;
    table.emplace(key, i + 1 < lines.size() ? lines[i + 1] : std::string());
  }
  return table;
}

void ReadTrackEvenTxt::ReadTextToDic() {
  if (_loaded) return;
  // Set before the file is looked for, so a holder that finds none does not try again and its
  // table stays empty.
  _loaded = true;
  auto asset = engine::Resources::Load<engine::TextAsset>("E_Android");
  if (!asset) {
    engine::Log::Warning("analytics: the attribution token file E_Android is missing; no attribution event can be sent");
    return;
  }
  TextDic = ParseTable(asset->text);
}

}  // namespace Velmaro::Analytics

GLASSFALL_COMPONENT_NAMED(Velmaro::Analytics::ReadTrackEvenTxt, "Velmaro.Analytics.ReadTrackEvenTxt")
