// The game's sound clips: one recipe per clip name the audio manager plays.
// Each clip is rendered, peak-normalised and written as "<name>.wav".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Synth.h"

namespace assetgen {

enum class ClipKind { Effect, Music };

struct ClipRecipe {
  std::string name;   // the clip name the game plays, also the file name
  ClipKind kind;
  std::string sound;  // what it sounds like, for the report
  Samples (*render)();
};

// Every clip, in a fixed order.
const std::vector<ClipRecipe>& Clips();
const ClipRecipe* FindClip(const std::string& name);

constexpr double kPeakDbfs = -3.0;
constexpr double kEffectMaxSeconds = 1.5;

// The clip as it is stored: rendered and normalised to kPeakDbfs.
Samples RenderClip(const ClipRecipe& clip);
std::vector<std::uint8_t> ClipWavBytes(const ClipRecipe& clip);

// The music: one period is kMusicLoopSamples long. MusicTimeline(n) plays the
// piece n times back to back without normalising, each pass ringing into the
// next exactly as when the stored loop repeats; the stored loop is the second
// pass of MusicTimeline(2).
constexpr int kMusicBeats = 32;
constexpr int kMusicBeatSamples = kSampleRate / 2;  // 120 beats a minute
constexpr int kMusicLoopSamples = kMusicBeats * kMusicBeatSamples;
Samples MusicTimeline(int passes);

// Writes every clip into dir ("<name>.wav"); returns the files written.
std::vector<std::string> WriteAllClips(const std::string& dir);

}  // namespace assetgen
