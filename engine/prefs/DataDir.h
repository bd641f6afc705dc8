// Where the game keeps its data between runs (the preferences store, the
// event sinks): the player's own folder, or a throwaway one for autoplay
// runs; and where it keeps what it can make again (the cache folder).
#pragma once

#include <string>

namespace engine {

class DataDir {
 public:
  // $XDG_DATA_HOME/glassfall when that is set to an absolute path, else
  // ~/.local/share/glassfall. Not created here: opening the store creates it.
  static std::string Default();
  // A fresh, empty folder of its own under the system's temporary folder,
  // created now (autoplay runs never touch the player's save). Throws
  // PrefsError when it cannot be created.
  static std::string MakeTemporary();
  // $XDG_CACHE_HOME/glassfall when that is set to an absolute path, else
  // ~/.cache/glassfall: files that can be deleted at any time. Not created here.
  static std::string CacheFolder();
  // The preferences file of a data folder: DIR/prefs.sqlite.
  static std::string PrefsFile(const std::string& dataDir);
};

}  // namespace engine
