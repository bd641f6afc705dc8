/*
 * Appends events to one file per sink and reads them back as a single ordered list. The
 * constructor scans the existing files for the largest sequence number, and Append counts on from
 * there, formats the event and writes it through a file that FileOf opens on first use. One mutex
 * covers the counter, the open files and the failure flags, so numbering and writing happen as one
 * step. ReadFolder needs no journal object: it parses the files afresh and merges them by number.
 */
#include "services/analytics/EventJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace services {

namespace {

const char* const kSinks[] = {EventJournal::kAnalyticsSink, EventJournal::kAttributionSink};

// The sequence number of a line: our lines start with {"seq":N, so a prefix
// read is enough; anything else goes through the full parser.
bool LineSeq(const std::string& line, int64_t& seq) {
  static const std::string prefix = "{\"seq\":";
  if (line.compare(0, prefix.size(), prefix) == 0) {
    size_t i = prefix.size();
    int64_t v = 0;
    bool digits = false;
    // The bound on v stops the loop before v * 10 + 9 could overflow. A longer number leaves a
    // digit at line[i], fails the check below and goes to the full parser.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && v < (INT64_MAX - 9) / 10) {
      v = v * 10 + (line[i] - '0');
      ++i;
      digits = true;
    }
    // Requiring a delimiter keeps 12.5 from being read as 12. A line torn after {"seq":12, still
    // counts here although ParseLine refuses it, so 12 is not given out again.
    if (digits && i < line.size() && (line[i] == ',' || line[i] == '}') && v <= kMaxSeq) {
      seq = v;
      return true;
    }
  }
  EventRecord r;
  std::string error;
  if (!ParseLine(line, r, error)) return false;
  seq = r.seq;
  return true;
}

}  // namespace

EventJournal::EventJournal(std::string dataDir) : _dataDir(std::move(dataDir)) {
  if (_dataDir.empty()) return;
  std::error_code ec;
  fs::create_directories(_dataDir, ec);
  if (ec) engine::Log::Error("analytics: cannot create the data folder " + _dataDir + ": " + ec.message());
  int64_t last = 0;
  for (const char* sink : kSinks) {
    std::ifstream in(SinkFile(_dataDir, sink), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      int64_t seq = 0;
      if (LineSeq(line, seq)) last = std::max(last, seq);
    }
  }
  // The largest number counts, not the last line, because the sinks share one sequence: analytics
  // ending at 41 and attribution at 38 continue at 42. Without any events the sequence starts at
  // 1.
  _nextSeq = std::min(last + 1, kMaxSeq);
}

EventJournal::~EventJournal() {
  for (auto& [sink, file] : _files)
    if (file) std::fclose(file);
}

std::string EventJournal::SinkFile(const std::string& dataDir, const std::string& sink) {
  return (fs::path(dataDir) / (sink + ".jsonl")).string();
}

// Call with _mutex held. A failed open is stored as null too, so it is neither retried nor logged
// again for each event.
std::FILE* EventJournal::FileOf(const std::string& sink) {
  auto it = _files.find(sink);
  if (it != _files.end()) return it->second;
  const std::string path = SinkFile(_dataDir, sink);
  std::FILE* file = std::fopen(path.c_str(), "ab+");
  if (file) {
    // A line cut short by an earlier crash must not swallow the next event.
    if (std::fseek(file, -1, SEEK_END) == 0) {
      int last = std::fgetc(file);
      // C requires a repositioning call between reading and writing on an update stream. On an
      // empty file the seek to -1 fails, so no stray line feed is written.
      std::fseek(file, 0, SEEK_END);
      if (last != '\n' && last != EOF) std::fputc('\n', file);
    }
  } else {
    engine::Log::Error("analytics: cannot open " + path + " for writing: " + std::strerror(errno) +
                       "; its events are kept in memory only");
    _failed[sink] = true;
  }
  _files[sink] = file;
  return file;
}

EventRecord EventJournal::Append(const std::string& sink, std::string name, std::vector<EventParam> params) {
  std::lock_guard lock(_mutex);
  EventRecord r;
  r.seq = _nextSeq;
  if (_nextSeq < kMaxSeq) ++_nextSeq;  // saturates: 2^53 events are never written, but a damaged file may claim them
  r.sink = sink;
  r.time = engine::Clock::NowLocalString();
  r.name = std::move(name);
  r.params = std::move(params);
  if (!_dataDir.empty()) {
    if (std::FILE* file = FileOf(sink)) {
      std::string line = FormatLine(r);
      line.push_back('\n');
      // One write per line, flushed at once: a crash loses at most the line being written.
      bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
      if (!ok && !_failed[sink]) {
        _failed[sink] = true;
        engine::Log::Error("analytics: cannot write to " + SinkFile(_dataDir, sink) + ": " + std::strerror(errno));
      }
    }
  }
  return r;
}

int64_t EventJournal::NextSeq() const {
  std::lock_guard lock(_mutex);
  return _nextSeq;
}

EventJournal::Contents EventJournal::ReadFolder(const std::string& dataDir) {
  Contents c;
  for (const char* sink : kSinks) {
    const std::string path = SinkFile(dataDir, sink);
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    const std::string fileName = std::string(sink) + ".jsonl";
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
      // Blank lines are counted before they are skipped, so the reported number matches the line
      // in the file.
      ++lineNo;
      if (line.empty()) continue;
      EventRecord r;
      std::string error;
      if (!ParseLine(line, r, error)) {
        c.errors.push_back(fileName + ":" + std::to_string(lineNo) + ": " + error);
        continue;
      }
      if (r.sink != sink) {
        c.errors.push_back(fileName + ":" + std::to_string(lineNo) + ": an event of the sink \"" + r.sink +
                           "\" in the " + sink + " file");
        continue;
      }
      c.records.push_back(std::move(r));
    }
  }
  // Neither file alone holds the full order, hence the sort. Being stable, it leaves events with
  // equal numbers, as after saturation at kMaxSeq, in file order with analytics first.
  std::stable_sort(c.records.begin(), c.records.end(),
                   [](const EventRecord& a, const EventRecord& b) { return a.seq < b.seq; });
  return c;
}

}  // namespace services
