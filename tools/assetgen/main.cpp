// glassfall-assetgen: writes the game's sound clips and helps look at its pictures.
//   glassfall-assetgen sounds [--out DIR]          synthesise every clip (default: content/Audio)
//   glassfall-assetgen report [--dir DIR]          duration, peak and RMS of each stored clip
//   glassfall-assetgen sheet --out FILE.png        contact sheet of every SVG picture
//   glassfall-assetgen png IN.svg OUT.png [--scale S]
//   glassfall-assetgen spectrogram CLIP OUT.png    look at a clip (by name, as rendered now)
#include <SDL.h>
#include <SDL_image.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "tools/assetgen/Clips.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/FrequencyPlot.h"
#include "tools/assetgen/Wav.h"

namespace {

// Full scale (1.0) is 0 dB and 0.5 is about -6.02. Zero has no logarithm, so silence is shown as
// -120.
double Db(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -120.0; }

// The name padded to `columns` terminal columns (UTF-8; East Asian letters take two).
std::string Padded(const std::string& name, int columns) {
  int used = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The lead byte tells how many bytes the character has, and sequences of three or four bytes
    // count as two columns. A name of three Chinese characters is 9 bytes but 6 columns, so
    // padding it to 30 adds 24 spaces.
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    used += len >= 3 ? 2 : 1;
    i += static_cast<std::size_t>(len);
  }
  // At least one space, so that a name wider than the column neither touches the next one nor asks
  // for a negative count.
  return name + std::string(static_cast<std::size_t>(std::max(1, columns - used)), ' ');
}

// A clip that cannot be decoded is named on stderr and the loop goes on, so one run lists all the
// bad files. One such clip is enough to make the status 1.
int Report(const std::string& dir) {
  int missing = 0;
  std::printf("%s%8s %9s %9s  %s\n", Padded("clip", 30).c_str(), "seconds", "peak dB", "rms dB", "sound");
  for (const auto& clip : assetgen::Clips()) {
    const std::string file = dir + "/" + clip.name + ".wav";
    assetgen::WavData wav;
    std::string error;
    if (!assetgen::DecodeWav(assetgen::ReadFileBytes(file), wav, error)) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
      ++missing;
      continue;
    }
    double peak = 0, sum = 0;
    for (auto v : wav.samples) {
      // Dividing by 32768 maps the lowest 16-bit value to exactly -1. The encoder's loudest value,
      // 32767, therefore reads a hair under 0 dB.
      const double x = v / 32768.0;
      peak = std::max(peak, std::fabs(x));
      sum += x * x;
    }
    const double rms = wav.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(wav.samples.size()));
    std::printf("%s%8.3f %9.2f %9.2f  %s\n", Padded(clip.name, 30).c_str(),
                static_cast<double>(wav.samples.size()) / wav.sampleRate, Db(peak), Db(rms), clip.sound.c_str());
  }
  return missing == 0 ? 0 : 1;
}

}  // namespace

// Exit status: 0 for success, 1 when the report met a clip it could not decode, 2 when a command
// failed while running. Errors on the command line get the status CLI11 chooses.
int main(int argc, char** argv) {
  CLI::App app{"Glassfall asset generator: synthesised sounds, picture checks"};
  app.require_subcommand(1);
  const std::string content = GLASSFALL_CONTENT_DIR;

  // The string starts as the default and is overwritten when the option is given. CLI11 keeps a
  // reference to it, so the variable must live until the parse is done; the same goes for the
  // option variables below.
  std::string soundsOut = content + "/Audio";
  auto* sounds = app.add_subcommand("sounds", "synthesise every clip into a folder");
  sounds->add_option("--out", soundsOut, "folder to write the WAV files to");

  std::string reportDir = content + "/Audio";
  auto* report = app.add_subcommand("report", "duration, peak and RMS of every clip in a folder");
  report->add_option("--dir", reportDir, "folder holding the WAV files");

  std::string sheetOut, sheetDir = content + "/Sprites";
  int cell = 160, columns = 10;
  auto* sheet = app.add_subcommand("sheet", "contact sheet of every SVG picture");
  sheet->add_option("--out", sheetOut, "PNG file to write")->required();
  sheet->add_option("--dir", sheetDir, "folder of SVG pictures");
  sheet->add_option("--cell", cell, "cell size in pixels")->check(CLI::Range(16, 1024));
  sheet->add_option("--columns", columns, "pictures per row")->check(CLI::Range(1, 64));

  std::string pngIn, pngOut;
  double scale = 1.0;
  auto* png = app.add_subcommand("png", "rasterise one SVG to PNG");
  png->add_option("input", pngIn, "SVG file")->required();
  png->add_option("output", pngOut, "PNG file")->required();
  png->add_option("--scale", scale, "size factor")->check(CLI::Range(0.05, 16.0));

  std::string specClip, specOut;
  auto* spec = app.add_subcommand("spectrogram", "picture of a clip's spectrum over time");
  spec->add_option("clip", specClip, "clip name")->required();
  spec->add_option("output", specOut, "PNG file")->required();

  // This macro returns from main on a parse error or a request for help, so the code below sees
  // options that passed their checks.
  CLI11_PARSE(app, argc, argv);

  try {
    if (*sounds) {
      for (const auto& f : assetgen::WriteAllClips(soundsOut)) std::cout << f << "\n";
      return 0;
    }
    if (*report) return Report(reportDir);
    if (*sheet) {
      const auto files = assetgen::WriteContactSheet(sheetDir, sheetOut, cell, columns);
      // Prints row and column from 0: with 10 columns, picture 23 is listed as "2,3". The range
      // check on --columns keeps the divisor above zero.
      for (std::size_t i = 0; i < files.size(); ++i)
        std::cout << i / columns << "," << i % columns << " " << files[i] << "\n";
      return 0;
    }
    if (*spec) {
      const auto* clip = assetgen::FindClip(specClip);
      if (!clip) {
        std::cerr << "no clip named \"" << specClip << "\"\n";
        return 2;
      }
      assetgen::WriteSpectrogram(assetgen::RenderClip(*clip), specOut);
      return 0;
    }
    if (*png) {
      SDL_Surface* s = assetgen::RasteriseSvg(pngIn, scale);
      if (!s) {
        std::cerr << pngIn << ": " << SDL_GetError() << "\n";
        return 2;
      }
      const int ok = IMG_SavePNG(s, pngOut.c_str());
      // Freed before the result is looked at, so the failure path releases the surface too.
      SDL_FreeSurface(s);
      if (ok != 0) {
        std::cerr << pngOut << ": " << SDL_GetError() << "\n";
        return 2;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  return 0;
}
