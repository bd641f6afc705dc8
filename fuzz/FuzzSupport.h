// What the fuzz targets share: a headless engine made once per process, and
// the input as a file for loaders that read files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

namespace fuzzing {

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The engine every target runs in: fixed clock and seed, in-memory store,
// warnings silenced (bad input is what the targets feed it).
inline engine::Engine& Engine() {
  static std::unique_ptr<engine::Engine> e = [] {
    engine::Log::SetLevel(engine::LogLevel::Silent);
    engine::Clock::TimePoint start;
    engine::Clock::ParseLocal("2026-03-01 12:00:00", start);
    engine::Clock::Set(start);
    engine::Random::Seed(1);
    engine::Prefs::UseMemory();
    return std::make_unique<engine::Engine>();
  }();
  return *e;
}

// A file of this process holding the input, rewritten for each one.
inline std::string InputFile(const uint8_t* data, size_t size, const std::string& name) {
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("glassfall-fuzz-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder dir;
  std::string file = (dir.path / name).string();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  return file;
}

// A check of the loaders' own promises: a failure is a finding, as a crash is.
inline void Require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzzing
