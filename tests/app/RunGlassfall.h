// Runs the glassfall executable as a user does and collects what it prints.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Output {
  int status = -1;
  std::string out;
};

// Runs glassfall with args; stderr goes to a file read back into err.
inline Output RunGlassfall(const std::string& args, std::string* err = nullptr) {
  std::string errFile = std::filesystem::temp_directory_path() / ("gf_cli_err_" + std::to_string(::getpid()));
  std::string cmd = std::string(GLASSFALL_EXE) + " " + args + " 2>" + errFile;
  Output o;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) o.out.append(buf.data(), n);
  int st = ::pclose(p);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (err) {
    FILE* f = std::fopen(errFile.c_str(), "r");
    err->clear();
    while (f && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0) err->append(buf.data(), n);
    if (f) std::fclose(f);
  }
  std::filesystem::remove(errFile);
  return o;
}

}  // namespace
