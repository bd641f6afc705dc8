// `glassfall remote-config serve FILE [--port N]`: serves a JSON file on
// loopback as the remote configuration server, so the pacing values can be
// tried by hand (`glassfall --remote-config http://127.0.0.1:N/`). The file
// is read again for every request: edit it while the server runs.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace services {

// Answers every GET on 127.0.0.1 with the file's bytes as application/json
// (500 when the file cannot be read).
class ConfigFileServer {
 public:
  explicit ConfigFileServer(std::string file);
  ~ConfigFileServer();
  ConfigFileServer(const ConfigFileServer&) = delete;
  ConfigFileServer& operator=(const ConfigFileServer&) = delete;

  // Binds 127.0.0.1:port (0: a free port); the port bound, or -1.
  int Bind(int port);
  // Answers requests until Stop (from another thread); false when not bound.
  bool Serve();
  void Stop();
  int requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

constexpr int kDefaultConfigPort = 8765;

// The command: 0 after a stop, 2 when the file cannot be read or the port
// cannot be bound (with the reason on err). Prints the address on out.
int RunRemoteConfigServe(const std::string& file, int port, std::ostream& out, std::ostream& err);

}  // namespace services
