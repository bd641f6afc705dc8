/*
 * Serves one JSON file over HTTP on the loopback address. The handler is installed at construction
 * and reads the file anew for each GET. Bind has to succeed before Serve, which then blocks its
 * thread until Stop; RunRemoteConfigServe takes these steps in order once the file and port have
 * passed its checks.
 */
#include "services/remoteconfig/RemoteConfigServe.h"

#include <httplib.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "services/remoteconfig/RemoteConfigResponse.h"

namespace services {

namespace remote_config_serve {

bool ReadWhole(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file gives an empty text and still counts as read; text is left alone only when the
  // file does not open.
  text = ss.str();
  return true;
}

}  // namespace remote_config_serve

struct ConfigFileServer::Impl {
  std::string file;
  httplib::Server server;
  bool bound = false;
  // Atomic because httplib runs handlers on its worker threads while requests() may be read from
  // another.
  std::atomic<int> requests{0};
};

ConfigFileServer::ConfigFileServer(std::string file) : _impl(std::make_unique<Impl>()) {
  _impl->file = std::move(file);
  // The raw pointer stays valid as long as the handler does: Impl sits on the heap and owns the
  // server that holds it.
  _impl->server.Get(".*", [impl = _impl.get()](const httplib::Request&, httplib::Response& res) {
    ++impl->requests;
    std::string body;
    res.set_header("Cache-Control", "no-store");
    if (!remote_config_serve::ReadWhole(impl->file, body)) {
      res.status = 500;
      res.set_content("cannot read the configuration file\n", "text/plain");
      return;
    }
    res.set_content(body, "application/json");
  });
}

ConfigFileServer::~ConfigFileServer() { Stop(); }

int ConfigFileServer::Bind(int port) {
  // One httplib call answers with a port, the other with a bool; both are reduced to the bound
  // port or -1.
  int bound = port == 0 ? _impl->server.bind_to_any_port("127.0.0.1")
                        : (_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
  _impl->bound = bound > 0;
  return _impl->bound ? bound : -1;
}

bool ConfigFileServer::Serve() { return _impl->bound && _impl->server.listen_after_bind(); }

void ConfigFileServer::Stop() {
  if (_impl->bound) _impl->server.stop();
}

int ConfigFileServer::requests() const { return _impl->requests; }

int RunRemoteConfigServe(const std::string& file, int port, std::ostream& out, std::ostream& err) {
  std::string text;
  if (!remote_config_serve::ReadWhole(file, text)) {
    err << "remote-config serve: cannot read " << file << "\n";
    return 2;
  }
  if (port < 0 || port > 65535) {
    err << "remote-config serve: --port must be from 0 to 65535\n";
    return 2;
  }
  // A bad body only warns, because the file is read again per request and can be corrected while
  // the server runs.
  ParsedConfig parsed = ParseRemoteConfigBody(text);
  if (!parsed.ok)
    err << "remote-config serve: warning: " << file << " is " << parsed.error
        << "; the game will count each fetch as invalid\n";
  ConfigFileServer server(file);
  const int bound = server.Bind(port);
  if (bound < 0) {
    err << "remote-config serve: cannot listen on 127.0.0.1:" << port << "\n";
    return 2;
  }
  // Shows the port really bound, which matters when port is 0, and std::endl flushes the line
  // before Serve blocks.
  out << "serving " << file << " at http://127.0.0.1:" << bound << "/ (Ctrl-C stops)" << std::endl;
  server.Serve();
  return 0;
}

}  // namespace services
