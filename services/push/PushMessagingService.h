// The push messaging service: a registration token for this installation,
// the permission to show notifications, and notifications when a token
// arrives or a message is received. Every answer and notification comes on
// the main thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/async/TaskResult.h"

namespace services {

struct PushNotification {
  std::string title;
  std::string body;
  std::string androidChannelId;
};

struct PushMessage {
  std::string from;
  std::string messageId;
  PushNotification notification;
  std::string link;
  std::vector<std::pair<std::string, std::string>> data;  // in the order sent
};

class PushMessagingService {
 public:
  using TokenHandler = std::function<void(const PushMessagingService& sender, const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessagingService& sender, const PushMessage& message)>;

  virtual ~PushMessagingService() = default;

  // done(result, token): the token on success, "" otherwise.
  virtual void GetTokenAsync(std::function<void(TaskResult, std::string)> done) = 0;
  // done(result, granted).
  virtual void RequestPermissionAsync(std::function<void(TaskResult, bool)> done) = 0;

  // Subscriptions return an id for the matching Unsubscribe (unknown ids are ignored).
  virtual int SubscribeTokenReceived(TokenHandler handler) = 0;
  virtual void UnsubscribeTokenReceived(int id) = 0;
  virtual int SubscribeMessageReceived(MessageHandler handler) = 0;
  virtual void UnsubscribeMessageReceived(int id) = 0;
};

}  // namespace services
