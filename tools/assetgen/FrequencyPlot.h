// A picture of a clip: time left to right, frequency bottom to top (0 to
// 11 kHz), loudness as brightness. A way to look at what a recipe makes.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Synth.h"

namespace assetgen {

// Writes the spectrogram of samples (at kSampleRate) as a PNG, with a strip of
// the waveform envelope under it; throws std::runtime_error on failure.
void WriteSpectrogram(const Samples& samples, const std::string& png);

}  // namespace assetgen
