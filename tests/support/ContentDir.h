// A throwaway content root for tests: write template and scene files into it,
// and the engine's resources read from it until the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/resources/Resources.h"

namespace testsupport {

class ContentDir {
 public:
  explicit ContentDir(const std::string& tag) : _previous(engine::Resources::Root()) {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("gf_content_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(_dir);
    engine::Resources::SetRoot(_dir.string());
  }
  ~ContentDir() {
    engine::Resources::SetRoot(_previous);
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  // Writes text to the file at a path relative to the root, creating folders.
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = _dir / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Copies a file or folder of the real content into this root.
  void CopyFromContent(const std::string& relative) const {
    std::filesystem::path from = std::filesystem::path(_previous) / relative;
    std::filesystem::path to = _dir / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive |
                                        std::filesystem::copy_options::overwrite_existing);
  }
  const std::filesystem::path& path() const { return _dir; }

 private:
  std::string _previous;
  std::filesystem::path _dir;
};

}  // namespace testsupport
