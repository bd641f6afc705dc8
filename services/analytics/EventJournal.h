// The event files of a data folder: one .jsonl file per sink ("analytics",
// "attribution"), one event a line, and the sequence number that orders the
// events of every sink. The sequence goes on from the files already there, so
// the events of all runs in a folder stay in one order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/analytics/EventRecord.h"

namespace services {

class EventJournal {
 public:
  static constexpr const char* kAnalyticsSink = "analytics";
  static constexpr const char* kAttributionSink = "attribution";

  // dataDir empty: events are kept in memory only. Otherwise the folder is
  // created when missing.
  explicit EventJournal(std::string dataDir);
  ~EventJournal();
  EventJournal(const EventJournal&) = delete;
  EventJournal& operator=(const EventJournal&) = delete;

  // Stamps the event with the next sequence number and the local time of
  // engine::Clock and appends it to the sink's file (the services keep their
  // own events in memory).
  EventRecord Append(const std::string& sink, std::string name, std::vector<EventParam> params);

  const std::string& dataDir() const { return _dataDir; }
  // The sequence number the next event gets.
  int64_t NextSeq() const;
  // The file of a sink in a data folder: <dir>/<sink>.jsonl.
  static std::string SinkFile(const std::string& dataDir, const std::string& sink);

  struct Contents {
    std::vector<EventRecord> records;  // every sink, oldest (lowest sequence number) first
    std::vector<std::string> errors;   // "file:line: reason" for each line that could not be read
  };
  // Reads the analytics and attribution files of a folder; absent files hold no events.
  static Contents ReadFolder(const std::string& dataDir);

 private:
  std::FILE* FileOf(const std::string& sink);

  std::string _dataDir;
  mutable std::mutex _mutex;
  int64_t _nextSeq = 1;
  std::map<std::string, std::FILE*> _files;
  std::map<std::string, bool> _failed;  // sinks whose file could not be written (reported once)
};

}  // namespace services
