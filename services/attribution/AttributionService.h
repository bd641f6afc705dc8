// The attribution service: session callback parameters, configuration and
// start, events tracked by token, and ad revenue records.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// Where an installation came from, as the service reports it.
struct AttributionInfo {
  std::string trackerToken;
  std::string trackerName;  // "Organic" for an installation no campaign brought
  std::string network;
  std::string campaign;
  std::string adgroup;
  std::string creative;
};

struct AttributionConfig {
  std::string appToken;  // 12 lower-case letters and digits
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  // Called on the main thread when the installation's attribution becomes known or changes.
  std::function<void(const AttributionInfo&)> attributionChanged;
  // The scene object the game routes the service's callbacks to.
  std::string callbackObjectName;
};

// An event the service knows by its token.
struct AttributionEvent {
  explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}
  std::string token;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
  std::optional<double> revenue;
  std::string currency;
  void SetRevenue(double amount, std::string currencyCode) {
    revenue = amount;
    currency = std::move(currencyCode);
  }
};

// The revenue of one paid ad impression.
struct AdRevenue {
  explicit AdRevenue(std::string revenueSource) : source(std::move(revenueSource)) {}
  std::string source;  // "mediation_sdk" for impressions the mediation service reports
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string adUnit;
  std::string placement;
  void SetRevenue(double amount, std::string currencyCode) {
    revenue = amount;
    currency = std::move(currencyCode);
  }
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  // Sent with every later event and revenue record, in the order added; a key
  // added again replaces its value.
  virtual void AddSessionCallbackParameter(const std::string& key, const std::string& value) = 0;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual bool IsStarted() const = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
};

}  // namespace services
