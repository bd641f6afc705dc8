// TextShaper: turns strings into drawable, shaped lines with SDL_ttf
// (HarfBuzz inside). Each character gets the face of its script (Thai ->
// the Thai face, Arabic -> the Arabic face, everything else -> the CJK face
// of the language hint, or the Latin face for the letters it lacks); right-to-left text is put in visual order with
// fribidi and each run is shaped in its own direction ("Arab" script for
// Arabic). Lines break at '\n' and, given a width, wrap at spaces, between
// ideographs and between Thai syllables. Layouts and rendered runs are cached.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Raster.h"

namespace engine {

// Latin: letters the main face lacks (Turkish ğ, ı, ş in the CJK faces).
enum class FaceKind { Main, Thai, Arabic, Latin };

struct TextRun {
  std::string text;                        // the run's characters, in logical order
  FaceKind face = FaceKind::Main;
  bool rtl = false;
  float x = 0, y = 0;                      // top left of the run within its line, pixels
  float width = 0;                         // shaped advance, pixels
  std::shared_ptr<const Raster> raster;    // white glyphs on transparent; null when not rendered
};

struct TextLine {
  std::vector<TextRun> runs;  // in visual order, left to right
  float width = 0;
  std::string text;           // the line's characters, logical order
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;       // widest line
  float height = 0;      // lines x lineHeight
  float lineHeight = 0;  // distance between baselines
  int pixelSize = 0;
};

class TextShaper {
 public:
  static TextShaper& Instance();
  ~TextShaper();

  // Begins reading fontconfig's configuration on a thread of its own, so that
  // it overlaps the window's opening instead of delaying the first text.
  void StartEarly();
  // Whether SDL_ttf started and the main face was found.
  bool available();
  // Lays text out at a pixel size. maxWidth > 0 wraps lines to that width.
  // render = false measures only (no rasters).
  std::shared_ptr<const TextLayout> Layout(const Font& font, const std::string& text, int pixelSize,
                                           float maxWidth = 0, float lineSpacing = 1, bool render = true);
  // Shaped width of one line.
  float MeasureWidth(const Font& font, const std::string& text, int pixelSize);
  // The width the characters would take each drawn on its own, with nothing
  // joined or stacked (a reference for checking that shaping happened: a
  // Thai mark alone gets a dotted circle, an Arabic letter alone its isolated form).
  float MeasureUnshapedWidth(const Font& font, const std::string& text, int pixelSize);
  // The font file and face index chosen for a face kind (empty when none was found).
  std::string FaceFile(const Font& font, FaceKind face, int* index = nullptr);
  // Drops cached layouts and rasters (tests, language switches).
  void ClearCache();
  // Font files open now: one per face, whatever the sizes drawn.
  size_t openFaceCount() const;

  struct Impl;

 private:
  TextShaper();
  std::unique_ptr<Impl> _impl;
};

// UTF-8 helpers shared by the text widgets.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

}  // namespace engine
