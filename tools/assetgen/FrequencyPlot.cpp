/*
 * Paints a sample buffer as a PNG, one pixel column per analysis frame. Each frame is windowed,
 * transformed in place and drawn as 256 frequency rows, with a 60-row envelope strip beneath. The
 * pixels live in an SDL surface until SDL_image saves it.
 */
#include "tools/assetgen/FrequencyPlot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

namespace assetgen {

namespace {

// In-place radix-2 transform, so the size must be a power of two. The first loop swaps entries
// into bit-reversed order, which the butterflies need. The result is unscaled.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * kPi / static_cast<double>(len);
    const std::complex<double> w(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wn(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wn *= w;
      }
    }
  }
}

}  // namespace

void WriteSpectrogram(const Samples& s, const std::string& png) {
  constexpr int kWindow = 1024, kBins = 256, kStrip = 60;
  // Sounds over four seconds step further per column, which keeps the picture narrower.
  const int hop = s.size() > static_cast<std::size_t>(4 * kSampleRate) ? 1024 : 256;
  const int frames = std::max(1, static_cast<int>((s.size() + hop - 1) / hop));
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, frames, kBins + kStrip, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!img) throw std::runtime_error(SDL_GetError());
  SDL_FillRect(img, nullptr, SDL_MapRGB(img->format, 0, 0, 0));
  auto* px = static_cast<Uint32*>(img->pixels);
  const int pitch = img->pitch / 4;
  std::vector<std::complex<double>> buf(kWindow);
  for (int f = 0; f < frames; ++f) {
    double peak = 0;
    for (int i = 0; i < kWindow; ++i) {
      const std::size_t at = static_cast<std::size_t>(f) * hop + i;
      const double x = at < s.size() ? s[at] : 0.0;
      // Only the first hop samples count, so neighbouring columns never measure the same sample
      // for the envelope.
      if (i < hop) peak = std::max(peak, std::fabs(x));
      buf[i] = x * (0.5 - 0.5 * std::cos(2 * kPi * i / (kWindow - 1)));
    }
    Fft(buf);
    for (int b = 0; b < kBins; ++b) {
      // The window halves the amplitude and a real sine splits between two mirrored bins, so a
      // full-scale sine centred on a bin reads 1024/4 and becomes 0 dB.
      const double mag = std::abs(buf[b]) / (kWindow / 4.0);
      const double db = 20 * std::log10(std::max(mag, 1e-9));
      const double v = std::clamp((db + 90) / 90, 0.0, 1.0);  // -90 dB .. 0 dB
      const auto r = static_cast<Uint8>(255 * std::min(1.0, v * 1.6));
      const auto g = static_cast<Uint8>(255 * std::clamp(v * 1.6 - 0.6, 0.0, 1.0));
      const auto bl = static_cast<Uint8>(255 * std::clamp(0.5 - std::fabs(v - 0.4), 0.0, 1.0));
      // Row 0 is the top of the surface, so bin 0 goes to row 255.
      px[(kBins - 1 - b) * pitch + f] = SDL_MapRGB(img->format, r, g, bl);
    }
    const int h = static_cast<int>(peak * (kStrip - 4));
    for (int y = 0; y < h; ++y) px[(kBins + kStrip - 2 - y) * pitch + f] = SDL_MapRGB(img->format, 90, 200, 255);
  }
  const int ok = IMG_SavePNG(img, png.c_str());
  SDL_FreeSurface(img);
  if (ok != 0) throw std::runtime_error("cannot write " + png + ": " + SDL_GetError());
}

}  // namespace assetgen
