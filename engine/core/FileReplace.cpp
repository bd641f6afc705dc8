/*
 * Clears leftovers of dead writers, writes to a name that carries this process's id and renames
 * the result over the target. ReplaceFileContents runs all these steps; a caller that writes the
 * file itself takes the name from TempFileBeside and finishes with MoveIntoPlace.
 */
#include "engine/core/FileReplace.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Whether process pid still runs (a process of another user counts as running).
bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

void RemoveDeadWritersTemps(const fs::path& target) {
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = target.filename().string() + ".tmp";
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, err] = std::from_chars(first, last, pid);
    // The suffix must be a whole decimal number: for target "a.json", "a.json.tmp12x" is left
    // alone. Files of running processes, this one included, are kept.
    if (err != std::errc() || end != last || ProcessRuns(pid)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace

std::string TempFileBeside(const std::string& path) {
  RemoveDeadWritersTemps(fs::path(path));
  return path + ".tmp" + std::to_string(::getpid());
}

bool MoveIntoPlace(const std::string& temp, const std::string& path, std::string& error) {
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (!ec) return true;
  error = "cannot replace the file: " + ec.message();
  // This overwrites ec, so the message has to be built first.
  fs::remove(temp, ec);
  return false;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = TempFileBeside(path);
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << bytes;
    // Closing flushes the buffer, so a full disk shows in the stream state before the rename can
    // replace the old file.
    f.close();
    if (!f) {
      std::error_code ec;
      fs::remove(temp, ec);
      error = "cannot write the file";
      return false;
    }
  }
  return MoveIntoPlace(temp, path, error);
}

}  // namespace engine
