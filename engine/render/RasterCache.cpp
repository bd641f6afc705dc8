/*
 * Stores each rasterised picture as one file: a fixed header, then raw pixel rows. Store writes an
 * entry and prunes the folder. LoadPixels accepts a file only when its header equals the one built
 * from the key and size and its length fits exactly, then renews the file time that pruning sorts
 * by. Both copy the shared folder setting under the mutex and do their file work after releasing
 * it. A file that cannot be read or written ends as a missed entry, not as an error for the
 * caller.
 */
#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Raster.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex g_rasterCacheMutex;
std::string g_rasterCacheFolder;
uint64_t g_rasterCacheLimit = RasterCache::kMaxBytes;

// The header of an entry; the pixels follow, w x h ARGB, rows without padding.
struct RasterEntryHeader {
  // The magic takes part in the header comparison, so changing it turns every existing entry into
  // a miss.
  char magic[4] = {'G', 'F', 'R', '1'};
  uint32_t width = 0, height = 0;
  // Fills bytes 12 to 15, so that the 64-bit fields start at 16 and the 40 bytes have no padding.
  // LoadPixels compares whole headers with memcmp, which padding of unknown content would upset.
  uint32_t reserved = 0;
  uint64_t hash = 0, check = 0, bytes = 0;
};

// Mixes in one byte at a time; the product wraps at 64 bits. KeyOf runs it from two different
// bases to get hash and check. The bytes are taken as unsigned so that those from 128 up are not
// sign-extended.
uint64_t RasterHash(const std::string& s, uint64_t basis) {
  uint64_t h = basis;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Only the hash and size form the name: hash 0x1f at 640 x 360 gives
// 000000000000001f-640x360.raster. Two contents with the same hash and size therefore share a
// file, the later Store replacing the earlier; check and bytes in the header tell them apart on
// loading.
fs::path RasterEntryFile(const std::string& folder, const RasterCache::Key& key, int w, int h) {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(key.hash), w, h);
  return fs::path(folder) / name;
}

// Drops the least recently used entries while the folder is over its limit.
void PruneRasterFolder(const std::string& folder, uint64_t limit) {
  std::error_code ec;
  struct Entry {
    fs::path file;
    fs::file_time_type used;
    uintmax_t size;
  };
  std::vector<Entry> entries;
  uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    // Temporary files end in .tmp and a process id, so they are neither counted nor removed here.
    if (e.path().extension() != ".raster") continue;
    std::error_code ignore;
    uintmax_t size = e.file_size(ignore);
    entries.push_back({e.path(), e.last_write_time(ignore), size});
    total += size;
  }
  if (total <= limit) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& e : entries) {
    // Goes on down to three quarters of the limit, 96 MiB to 72 MiB by default, so that the next
    // Store does not have to prune again at once.
    if (total <= limit * 3 / 4) break;
    // A file that could not be removed still counts, and the next oldest is tried.
    if (fs::remove(e.file, ec)) total -= e.size;
  }
}

}  // namespace

void RasterCache::SetFolder(const std::string& folder, uint64_t maxBytes) {
  std::lock_guard<std::mutex> lock(g_rasterCacheMutex);
  g_rasterCacheFolder = folder;
  g_rasterCacheLimit = maxBytes;
}

const std::string& RasterCache::folder() { return g_rasterCacheFolder; }

RasterCache::Key RasterCache::KeyOf(const std::string& content) {
  return {RasterHash(content, 14695981039346656037ull), RasterHash(content, 0x9e3779b97f4a7c15ull), content.size()};
}

SDL_Surface* RasterCache::LoadPixels(const Key& key, int w, int h) {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(g_rasterCacheMutex);
    folder = g_rasterCacheFolder;
  }
  if (folder.empty() || w <= 0 || h <= 0) return nullptr;
  fs::path file = RasterEntryFile(folder, key, w, h);
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  RasterEntryHeader head, want;
  want.width = static_cast<uint32_t>(w);
  want.height = static_cast<uint32_t>(h);
  want.hash = key.hash;
  want.check = key.check;
  want.bytes = key.bytes;
  if (!in.read(reinterpret_cast<char*>(&head), sizeof head) || std::memcmp(&head, &want, sizeof head) != 0)
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  bool ok = true;
  // Row by row, because the file has no padding while the surface's pitch may exceed w * 4.
  for (int y = 0; ok && y < h; ++y)
    ok = static_cast<bool>(in.read(static_cast<char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                                   static_cast<std::streamsize>(w) * 4));
  // Bytes left over after the last row mean a file of the wrong length, refused just like a short
  // one.
  ok = ok && in.peek() == std::char_traits<char>::eof();
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  in.close();
  std::error_code ec;
  // A failure to set the time is ignored: the pixels are good and the entry merely looks older.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);  // recently used: pruned last
  return s;
}

std::shared_ptr<Raster> RasterCache::Load(const Key& key, int w, int h) {
  SDL_Surface* s = LoadPixels(key, w, h);
  return s ? std::make_shared<Raster>(s) : nullptr;
}

void RasterCache::Store(const Key& key, const Raster& raster) {
  std::string folder;
  uint64_t limit = 0;
  {
    std::lock_guard<std::mutex> lock(g_rasterCacheMutex);
    folder = g_rasterCacheFolder;
    limit = g_rasterCacheLimit;
  }
  const SDL_Surface* s = raster.surface();
  if (folder.empty() || !s) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path file = RasterEntryFile(folder, key, raster.width(), raster.height());
  // Written beside the entry and renamed into place: another run never reads half of one.
  fs::path temp = file;
  // The process id keeps two runs that store the same entry from writing into one temporary file.
  temp += ".tmp" + std::to_string(::getpid());
  {
    // The enclosing block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    RasterEntryHeader head;
    head.width = static_cast<uint32_t>(raster.width());
    head.height = static_cast<uint32_t>(raster.height());
    head.hash = key.hash;
    head.check = key.check;
    head.bytes = key.bytes;
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    for (int y = 0; out && y < raster.height(); ++y)
      out.write(static_cast<const char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<std::streamsize>(raster.width()) * 4);
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return;
  }
  PruneRasterFolder(folder, limit);
}

}  // namespace engine
