// The local push messaging stand-in. Registration gives this process a random
// token (announced to the token subscribers) once the token is first asked
// for; the permission request is granted unless the settings say otherwise.
// Messages come from Deliver (the --push-message file, tests): each reaches
// the message subscribers on a later frame, and a message that arrives while
// nobody listens waits for the first subscriber, as a real device keeps it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/push/PushMessagingService.h"

namespace services {

struct LocalPushSettings {
  bool permissionGranted = true;
  // Fault drills: the token request fails with this error.
  std::optional<TaskError> tokenError;
  int answerFrames = 2;  // frames between a request and its answer (at least 1)
};

class LocalPushMessaging : public PushMessagingService {
 public:
  explicit LocalPushMessaging(LocalPushSettings settings = {});
  ~LocalPushMessaging() override;

  void GetTokenAsync(std::function<void(TaskResult, std::string)> done) override;
  void RequestPermissionAsync(std::function<void(TaskResult, bool)> done) override;
  int SubscribeTokenReceived(TokenHandler handler) override;
  void UnsubscribeTokenReceived(int id) override;
  int SubscribeMessageReceived(MessageHandler handler) override;
  void UnsubscribeMessageReceived(int id) override;

  void Deliver(PushMessage message);

  const std::string& token() const { return _token; }
  bool permissionAsked() const { return _permissionAsked; }
  size_t subscribers() const { return _tokenHandlers.size() + _messageHandlers.size(); }

 private:
  void Flush();
  template <class F>
  void Later(F fn);

  LocalPushSettings _settings;
  std::string _token;
  bool _permissionAsked = false;
  int _nextId = 1;
  std::vector<std::pair<int, TokenHandler>> _tokenHandlers;
  std::vector<std::pair<int, MessageHandler>> _messageHandlers;
  std::vector<PushMessage> _waiting;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A push message file: one JSON object, or an array of them:
// {"from": "...", "messageId": "...", "notification": {"title": "...",
// "body": "...", "androidChannelId": "..."}, "link": "...", "data": {"k": "v"}}.
// Every member is optional; a data value that is not a text is taken as its
// JSON text. Throws engine::ContentError naming the file and the member.
std::vector<PushMessage> ParsePushMessages(const std::string& text, const std::string& file);
std::vector<PushMessage> LoadPushMessages(const std::string& file);

}  // namespace services
