/*
 * Plays a push service inside the process and reads test messages from JSON. Requests and
 * deliveries are answered through Later, which runs them some frames after the call, so a caller
 * has its return value before a handler runs. Delivered messages queue in _waiting until Flush
 * finds a subscriber. The parsing functions turn a file into messages for Deliver, and errors
 * carry a prefix that grows with depth.
 */
#include "services/push/LocalPushMessaging.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/core/Serialization.h"
#include "services/async/MainThread.h"

namespace services {

namespace local_push {

// 64 hexadecimal digits from the operating system's randomness (the game's
// own random stream stays untouched, so runs stay reproducible).
std::string NewToken() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 64; ++i) token += digits[device() % 16];
  return token;
}

template <class List>
void Remove(List& list, int id) {
  // An id that is not in the list removes nothing.
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

}  // namespace local_push

LocalPushMessaging::LocalPushMessaging(LocalPushSettings settings) : _settings(std::move(settings)) {}

// Callbacks queued by Later hold a plain this pointer; the flag turns those still pending into
// no-ops.
LocalPushMessaging::~LocalPushMessaging() { *_alive = false; }

template <class F>
void LocalPushMessaging::Later(F fn) {
  std::weak_ptr<bool> alive = _alive;
  // The minimum of 1 keeps an answer out of the call that asked for it, even when answerFrames is
  // 0.
  PostAfterFrames(std::max(1, _settings.answerFrames), [alive, fn = std::move(fn)]() mutable {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

void LocalPushMessaging::GetTokenAsync(std::function<void(TaskResult, std::string)> done) {
  Later([this, done = std::move(done)] {
    if (_settings.tokenError) {
      if (done) done(TaskResult::Faulted(*_settings.tokenError), "");
      return;
    }
    // The token is made when the answer is due, not at the request. Of two requests made before
    // the first answer, the first creates the token and announces it, and the second returns the
    // same one without an announcement.
    const bool fresh = _token.empty();
    if (fresh) _token = local_push::NewToken();
    if (done) done(TaskResult::Completed(), _token);
    if (!fresh) return;
    // The loop runs over a copy because a handler may subscribe or unsubscribe, which changes the
    // list. One removed during the round is still called in it.
    auto handlers = _tokenHandlers;
    for (auto& [id, handler] : handlers)
      if (handler) handler(*this, _token);
  });
}

void LocalPushMessaging::RequestPermissionAsync(std::function<void(TaskResult, bool)> done) {
  // Set at the request, so permissionAsked() is true before the answer comes.
  _permissionAsked = true;
  Later([this, done = std::move(done)] {
    if (done) done(TaskResult::Completed(), _settings.permissionGranted);
  });
}

int LocalPushMessaging::SubscribeTokenReceived(TokenHandler handler) {
  // Both subscriber lists draw from one counter, so a message id passed to the token unsubscribe
  // matches nothing. A token that already exists is not announced to a new subscriber.
  _tokenHandlers.emplace_back(_nextId, std::move(handler));
  return _nextId++;
}

void LocalPushMessaging::UnsubscribeTokenReceived(int id) { local_push::Remove(_tokenHandlers, id); }

int LocalPushMessaging::SubscribeMessageReceived(MessageHandler handler) {
  _messageHandlers.emplace_back(_nextId, std::move(handler));
  if (!_waiting.empty()) Later([this] { Flush(); });
  return _nextId++;
}

void LocalPushMessaging::UnsubscribeMessageReceived(int id) { local_push::Remove(_messageHandlers, id); }

void LocalPushMessaging::Deliver(PushMessage message) {
  // Two deliveries in one frame share the first Flush, which sends both in order; the second finds
  // the queue empty.
  _waiting.push_back(std::move(message));
  Later([this] { Flush(); });
}

void LocalPushMessaging::Flush() {
  // Without subscribers the messages stay queued, and the next message subscription schedules
  // another Flush.
  if (_messageHandlers.empty() || _waiting.empty()) return;
  std::vector<PushMessage> messages;
  // Emptying the queue before the calls lets a handler use Deliver: its message joins the new
  // queue and goes out with a later Flush.
  messages.swap(_waiting);
  auto handlers = _messageHandlers;
  for (const auto& m : messages)
    for (auto& [id, handler] : handlers)
      if (handler) handler(*this, m);
}

namespace local_push {

using json = nlohmann::ordered_json;

std::string Text(const json& obj, const char* member, const std::string& where) {
  if (!obj.contains(member)) return "";
  const json& v = obj[member];
  if (!v.is_string()) throw engine::ContentError(where + "\"" + member + "\" must be a text");
  return v.get<std::string>();
}

PushMessage Message(const json& m, const std::string& where) {
  if (!m.is_object()) throw engine::ContentError(where + "a message must be a JSON object");
  PushMessage out;
  out.from = Text(m, "from", where);
  out.messageId = Text(m, "messageId", where);
  out.link = Text(m, "link", where);
  if (m.contains("notification")) {
    const json& n = m["notification"];
    if (!n.is_object()) throw engine::ContentError(where + "\"notification\" must be a JSON object");
    // The longer prefix shows the path to a bad member, as in: file: message 2: notification:
    // "title" must be a text.
    const std::string inner = where + "notification: ";
    out.notification = {Text(n, "title", inner), Text(n, "body", inner), Text(n, "androidChannelId", inner)};
  }
  if (m.contains("data")) {
    const json& d = m["data"];
    if (!d.is_object()) throw engine::ContentError(where + "\"data\" must be a JSON object");
    // ordered_json keeps the members in file order. The number 7 and the text "7" both become 7,
    // since a text is taken without its quotes.
    for (auto& [key, value] : d.items())
      out.data.emplace_back(key, value.is_string() ? value.get<std::string>()
                                                   : value.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  return out;
}

}  // namespace local_push

std::vector<PushMessage> ParsePushMessages(const std::string& text, const std::string& file) {
  using json = nlohmann::ordered_json;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw engine::ContentError(file + ": not valid JSON");
  std::vector<PushMessage> out;
  // An empty array gives an empty list. One bad message throws, so no part of the file's messages
  // is returned.
  if (doc.is_array()) {
    for (size_t i = 0; i < doc.size(); ++i)
      out.push_back(local_push::Message(doc[i], file + ": message " + std::to_string(i + 1) + ": "));
  } else {
    out.push_back(local_push::Message(doc, file + ": "));
  }
  return out;
}

std::vector<PushMessage> LoadPushMessages(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::ContentError(file + ": cannot be read");
  std::stringstream ss;
  // An empty file passes the open check, gives "" and is then refused as invalid JSON.
  ss << in.rdbuf();
  return ParsePushMessages(ss.str(), file);
}

}  // namespace services
