/*
 * Fetches configuration values over HTTP and serves them by key, with defaults behind them.
 * FetchAsync either refuses a fetch or starts a worker thread, which performs the exchange,
 * classifies the reply and posts the outcome to the main thread. Core::Complete ends both kinds,
 * holding the new values apart until ActivateAsync makes them the ones GetValue reads. Core's
 * maps, times and counters belong to the main thread; a worker shares just its Request with it.
 * Sequence numbers settle which fetch counts when answers arrive out of order.
 */
#include "services/remoteconfig/HttpRemoteConfig.h"

#include <httplib.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/async/MainThread.h"
#include "services/remoteconfig/RemoteConfigResponse.h"

namespace services {

namespace http_remote_config {

using Clock = engine::Clock;

// One HTTP exchange on its own thread. The main thread may cancel it: the
// client's socket is shut, so a blocked read ends at once.
struct Request {
  long long seq = 0;
  std::thread thread;
  std::atomic<bool> cancelled{false};
  // Set as the worker's last step, so joining a finished request hardly waits.
  std::atomic<bool> finished{false};
  std::mutex clientMutex;
  // Points to a client on the worker's stack, so it is set and used under clientMutex and cleared
  // before that client goes away.
  httplib::Client* client = nullptr;

  void Cancel() {
    // The flag is raised before the lock is taken, and Perform checks it under the same lock
    // before publishing its client. So either the worker sees the flag and gives up, or Cancel
    // finds the client and stops it.
    cancelled = true;
    std::lock_guard lock(clientMutex);
    if (client) client->stop();
  }
};

// Copied into each worker, which therefore never reads the settings in Core.
struct Exchange {
  std::string base, path;
  std::chrono::milliseconds connectTimeout, readTimeout, totalTimeout;
  size_t maxBytes;
};

// Runs on the worker thread: the GET, its status, Retry-After and body.
HttpReply Perform(const Exchange& x, Request& req) {
  HttpReply reply;
  httplib::Client client(x.base);
  client.set_connection_timeout(x.connectTimeout);
  client.set_read_timeout(x.readTimeout);
  client.set_write_timeout(x.readTimeout);
  // A redirect is not followed: its own status becomes the reply.
  client.set_follow_location(false);
  {
    std::lock_guard lock(req.clientMutex);
    if (req.cancelled) return reply;
    req.client = &client;
  }
  // The read timeout limits a single wait, so a server sending a few bytes at a time could hold
  // the exchange open. This deadline limits the whole and is checked as each piece of the body
  // arrives.
  const auto deadline = std::chrono::steady_clock::now() + x.totalTimeout;
  bool late = false;
  httplib::Headers headers{{"Accept", "application/json"}};
  auto result = client.Get(
      x.path, headers,
      [&](const httplib::Response& r) {
        // Copied while the headers are at hand, because a body that is cut off below leaves no
        // response in the result.
        reply.status = r.status;
        if (r.has_header("Retry-After")) reply.retryAfter = r.get_header_value("Retry-After");
        return !req.cancelled;
      },
      [&](const char* data, size_t length) {
        if (req.cancelled) return false;
        if (std::chrono::steady_clock::now() > deadline) {
          late = true;
          return false;
        }
        // Tested before appending, so the body never exceeds the limit: with 900 bytes held and a
        // limit of 1000, a piece of 200 is refused and 900 remain.
        if (reply.body.size() + length > x.maxBytes) {
          reply.bodyTooLarge = true;
          return false;
        }
        reply.body.append(data, length);
        return true;
      });
  {
    std::lock_guard lock(req.clientMutex);
    req.client = nullptr;
  }
  // Stopping the receiver makes Get fail with a general error, so the deadline is reported first,
  // and an oversized body keeps its own flag instead of an error text.
  if (late) {
    reply.transportError = "the answer took longer than " + std::to_string(x.totalTimeout.count()) + " ms";
  } else if (!result && !reply.bodyTooLarge) {
    reply.transportError = httplib::to_string(result.error());
  }
  return reply;
}

std::string DefaultText(const DefaultValue& v) {
  struct {
    std::string operator()(int64_t i) const { return std::to_string(i); }
    // The JSON form keeps the digits needed to read the same number back; std::to_string would
    // turn 0.0000001 into 0.000000.
    std::string operator()(double d) const { return nlohmann::json(d).dump(); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  } text;
  return std::visit(text, v);
}

}  // namespace http_remote_config

// The main thread's state. Continuations posted by workers hold it weakly, so
// a service destroyed in the meantime drops them.
struct HttpRemoteConfig::Core : std::enable_shared_from_this<Core> {
  using Request = http_remote_config::Request;

  engine::Dispatcher* dispatcher = nullptr;
  RemoteConfigSettings settings;
  bool urlValid = false;
  http_remote_config::Exchange exchange;

  // Three layers: defaults set by the game, the latest fetched values, and the activated ones.
  std::map<std::string, std::string> defaults, fetched, active;
  bool fetchedUnactivated = false;
  ConfigInfo info;
  bool everFetched = false;
  std::deque<engine::Clock::TimePoint> requestTimes;  // requests made inside the throttle window
  // Taken from the server's retry delay; it only moves later.
  engine::Clock::TimePoint serverThrottleEnd{};
  long long startedSeq = 0;  // the latest fetch asked for
  long long appliedSeq = 0;  // the fetch whose values are held
  // The callback of each unfinished fetch, by sequence number.
  std::map<long long, std::function<void(TaskResult)>> waiting;
  std::vector<std::shared_ptr<Request>> requests;

  // When fetches are refused until (after now), or the epoch when they are not.
  engine::Clock::TimePoint ThrottledUntil(engine::Clock::TimePoint now) {
    while (!requestTimes.empty() && requestTimes.front() + settings.throttleWindow <= now) requestTimes.pop_front();
    // Requests older than the window are gone by now. With a limit of 3 and a window of 60 s,
    // requests at 0, 10 and 20 s block a fetch at 30 s until 60 s, when the oldest leaves. A limit
    // below 1 counts as 1.
    engine::Clock::TimePoint until{};
    if (static_cast<int>(requestTimes.size()) >= std::max(1, settings.throttleFetches))
      until = requestTimes.front() + settings.throttleWindow;
    if (serverThrottleEnd > now && serverThrottleEnd > until) until = serverThrottleEnd;
    return until > now ? until : engine::Clock::TimePoint{};
  }

  // Ends fetch seq on the next frame without a request.
  void FinishSoon(long long seq, FetchOutcome outcome) {
    // A refused fetch also ends in Complete, so status, log and callback are handled in one place,
    // and never inside the FetchAsync call.
    std::weak_ptr<Core> weak = weak_from_this();
    PostAfterFrames(*dispatcher, 1, [weak, seq, outcome = std::move(outcome)]() mutable {
      if (auto core = weak.lock()) core->Complete(seq, std::move(outcome));
    });
  }

  void StartRequest(long long seq) {
    auto req = std::make_shared<Request>();
    req->seq = seq;
    std::weak_ptr<Core> weak = weak_from_this();
    engine::Dispatcher* mainThread = dispatcher;
    // The plain Request pointer is valid because the requests list owns it until the thread is
    // joined. The worker passes weak along and locks it on the main thread alone, so it never
    // keeps Core alive.
    req->thread = std::thread([req = req.get(), x = exchange, weak, mainThread, seq] {
      HttpReply reply = http_remote_config::Perform(x, *req);
      // A cancelled exchange posts nothing, and its callback is not called.
      if (!req->cancelled) {
        FetchOutcome outcome = ClassifyReply(reply);
        mainThread->Post([weak, seq, outcome = std::move(outcome)]() mutable {
          if (auto core = weak.lock()) core->Complete(seq, std::move(outcome));
        });
      }
      req->finished = true;
    });
    requests.push_back(std::move(req));
  }

  void Complete(long long seq, FetchOutcome outcome) {
    ReapFinished();
    const auto now = engine::Clock::Now();
    const bool ok = outcome.failure == FetchFailureReason::None;
    // If fetch 2 answers before fetch 1, the values of 1 are dropped as older, though its callback
    // still reports success.
    if (ok && seq > appliedSeq) {
      fetched = std::move(outcome.values);
      fetchedUnactivated = true;
      everFetched = true;
      info.fetchTime = now;
      appliedSeq = seq;
    }
    if (outcome.failure == FetchFailureReason::Throttled && outcome.retryAfter.count() > 0)
      serverThrottleEnd = std::max(serverThrottleEnd, now + outcome.retryAfter);
    // The status follows the latest fetch asked for, so a late answer to an earlier one leaves it
    // alone. The server's delay is stored above first, so throttledEndTime includes it.
    if (seq == startedSeq) {
      info.lastFetchStatus = ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
      info.lastFetchFailureReason = outcome.failure;
      if (outcome.failure == FetchFailureReason::Throttled) info.throttledEndTime = ThrottledUntil(now);
    }
    // Without an address every run fails its fetch, as a device without network does: no news.
    if (!ok && settings.url.empty()) engine::Log::Debug("remote configuration: the fetch failed: " + outcome.problem);
    else if (!ok) engine::Log::Warning("remote configuration: the fetch failed: " + outcome.problem);
    auto it = waiting.find(seq);
    if (it == waiting.end()) return;
    // Taken out of the map before the call, since the callback may start another fetch and change
    // the map.
    auto done = std::move(it->second);
    waiting.erase(it);
    if (done) done(ok ? TaskResult::Completed() : TaskResult::Faulted(outcome.problem));
  }

  void ReapFinished() {
    for (auto it = requests.begin(); it != requests.end();) {
      if ((*it)->finished) {
        (*it)->thread.join();
        it = requests.erase(it);
      } else {
        ++it;
      }
    }
  }

  void StopAll() {
    // All are cancelled before the first join, so the threads wind down together rather than one
    // after another.
    for (auto& r : requests) r->Cancel();
    for (auto& r : requests) r->thread.join();
    requests.clear();
  }
};

HttpRemoteConfig::HttpRemoteConfig(RemoteConfigSettings settings)
    : _settings(std::move(settings)), _core(std::make_shared<Core>()) {
  _core->dispatcher = &engine::Engine::Current().dispatcher();
  _core->settings = _settings;
  http_remote_config::Exchange& x = _core->exchange;
  // A bad address does not fail here; each fetch that gets past the cache check then ends with an
  // Error.
  _core->urlValid = SplitConfigUrl(_settings.url, x.base, x.path);
  x.connectTimeout = _settings.connectTimeout;
  x.readTimeout = _settings.readTimeout;
  x.totalTimeout = _settings.totalTimeout;
  x.maxBytes = _settings.maxResponseBytes;
}

// The workers use Request objects owned by Core, and destroying an unjoined std::thread ends the
// program, so they are stopped and joined first. Callbacks still waiting are dropped uncalled.
HttpRemoteConfig::~HttpRemoteConfig() { _core->StopAll(); }

void HttpRemoteConfig::SetDefaultsAsync(const ConfigDefaults& defaults, std::function<void(TaskResult)> done) {
  // Defaults apply at once; just the callback waits a frame. Keys missing from this call keep
  // their earlier default.
  for (const auto& [key, value] : defaults) _core->defaults[key] = http_remote_config::DefaultText(value);
  if (done) PostAfterFrames(*_core->dispatcher, 1, [done = std::move(done)] { done(TaskResult::Completed()); });
}

void HttpRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(TaskResult)> done) {
  Core& c = *_core;
  c.ReapFinished();
  const auto now = engine::Clock::Now();
  // An expiration of 600 s accepts values fetched 300 s ago, while 0 always goes on to a new
  // fetch. This path takes no sequence number, so Info() stays as it was.
  if (cacheExpiration.count() > 0 && c.everFetched && now - c.info.fetchTime < cacheExpiration) {
    // What was fetched is recent enough: no request.
    if (done) PostAfterFrames(*c.dispatcher, 1, [done = std::move(done)] { done(TaskResult::Completed()); });
    return;
  }
  // Refused fetches take a number too, so a refusal becomes the latest fetch and sets the status.
  const long long seq = ++c.startedSeq;
  c.waiting[seq] = std::move(done);
  FetchOutcome refused;
  if (_settings.url.empty() || !c.urlValid) {
    refused.failure = FetchFailureReason::Error;
    refused.problem = _settings.url.empty() ? "no configuration address is set" : "the configuration address is not an http or https address";
  } else if (auto until = c.ThrottledUntil(now); until != engine::Clock::TimePoint{}) {
    refused.failure = FetchFailureReason::Throttled;
    refused.problem = "throttled until " + engine::Clock::FormatLocal(until);
  } else {
    // Requests actually started count towards the throttle; refusals do not prolong it.
    c.requestTimes.push_back(now);
    c.info.lastFetchStatus = LastFetchStatus::Pending;
    c.info.lastFetchFailureReason = FetchFailureReason::None;
    c.StartRequest(seq);
    return;
  }
  c.FinishSoon(seq, std::move(refused));
}

void HttpRemoteConfig::ActivateAsync(std::function<void(TaskResult, bool activated)> done) {
  std::weak_ptr<Core> weak = _core;
  PostAfterFrames(*_core->dispatcher, 1, [weak, done = std::move(done)] {
    auto core = weak.lock();
    if (!core) return;
    // Checked when the frame comes, so values that arrive after the call but before this point are
    // included.
    const bool activated = core->fetchedUnactivated;
    // The whole set is replaced: a key missing from the new values falls back to its default.
    if (activated) core->active = core->fetched;
    core->fetchedUnactivated = false;
    if (done) done(TaskResult::Completed(), activated);
  });
}

ConfigInfo HttpRemoteConfig::Info() const { return _core->info; }

ConfigValue HttpRemoteConfig::GetValue(const std::string& key) const {
  // Fetched values that are not yet activated are not consulted. A key found in neither map gives
  // an empty ConfigValue.
  if (auto it = _core->active.find(key); it != _core->active.end()) return {it->second, ValueSource::Remote};
  if (auto it = _core->defaults.find(key); it != _core->defaults.end()) return {it->second, ValueSource::Default};
  return {};
}

int HttpRemoteConfig::RequestsInFlight() const {
  int n = 0;
  // Finished requests may stay in the list until the next ReapFinished, so they are left out of
  // the count.
  for (const auto& r : _core->requests) n += r->finished ? 0 : 1;
  return n;
}

}  // namespace services
