/*
 * Builds the paths of the game's data and cache folders from the XDG variables, or else from the
 * home folder, and makes throwaway folders. Except for MakeTemporary, the functions only put path
 * strings together and create nothing.
 */
#include "engine/prefs/DataDir.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // An empty HOME counts as unset. Without a password entry either, the current folder stands in
  // and the paths come out relative.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string DataDir::Default() {
  // Relative values are invalid by the XDG rules and are ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return (fs::path(xdg) / "glassfall").string();
  return (fs::path(HomeDir()) / ".local" / "share" / "glassfall").string();
}

std::string DataDir::CacheFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    return (fs::path(xdg) / "glassfall").string();
  return (fs::path(HomeDir()) / ".cache" / "glassfall").string();
}

std::string DataDir::MakeTemporary() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "glassfall-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer with its own
  // terminating zero.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data()))
    throw PrefsError("cannot create a temporary data folder in " + base.string() + ": " + std::strerror(errno));
  return buf.data();
}

std::string DataDir::PrefsFile(const std::string& dataDir) { return (fs::path(dataDir) / "prefs.sqlite").string(); }

}  // namespace engine
