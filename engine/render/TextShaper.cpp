/*
 * Turns UTF-8 text into lines of runs with positions, widths and, on request, rendered pixels.
 * Layout decodes the text, splits it into paragraphs, wraps them by measured width, then cuts each
 * line into runs of one face and direction and shapes those in visual order. Fontconfig finds the
 * font files and SDL_ttf opens and renders them, so Start has to succeed before a face is looked
 * up. A face has one shared handle whose size, direction and script are changed in place, which is
 * why Prepare comes before measuring or rendering a run. Faces, glyph answers, widths and layouts
 * are cached.
 */
#include "engine/render/TextShaper.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <future>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

// ---- UTF-8 ----------------------------------------------------------------

std::u32string DecodeUtf8(const std::string& s) {
  // Decoding does not fail: a byte that starts no complete sequence becomes U+FFFD, and reading
  // goes on at the next byte.
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 6) {
      len = 2;
    } else if ((b >> 4) == 14) {
      len = 3;
    } else if ((b >> 3) == 30) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > s.size()) {
        // A sequence cut off by the end of the text uses up one byte, so the bytes after it are
        // looked at on their own.
        len = 1;
      } else {
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t v = b & (0x7F >> len);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
          auto cb = static_cast<unsigned char>(s[i + k]);
          if ((cb >> 6) != 2) {
            ok = false;
            break;
          }
          v = (v << 6) | (cb & 0x3F);
        }
        if (ok) {
          c = v;
        } else {
          // Steps over the lead byte alone, so an ordinary character following a broken sequence
          // is not swallowed.
          len = 1;
        }
      }
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

// The inverse of DecodeUtf8, choosing the length by value: U+00E9 takes two bytes, 0xC0 | 3 and
// 0x80 | 0x29, which is C3 A9.
std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// ---- character classes ----------------------------------------------------

bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }
bool IsArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsRtl(char32_t c) { return IsArabic(c) || (c >= 0x0590 && c <= 0x05FF); }
// Characters that must stay with the one before them: Segments gives them its face and Wrap does
// not break in front of them. The zero-width joiner and non-joiner count as well.
bool IsCombining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
         (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06ED) || c == 0x200C || c == 0x200D;
}
// Thai vowels written before the consonant they follow in speech: no break after them.
bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
// The first range takes in kana as well as Han characters. Hangul syllables lie outside these
// ranges, so Korean text wraps at its spaces.
bool IsIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}
// Punctuation that must not start a line.
bool IsClosingPunct(char32_t c) {
  static const std::u32string closing = U"、。，．：；？！）」』】〕〉》”’,.:;?!)]}%";
  return closing.find(c) != std::u32string::npos;
}
// Digits, spaces and punctuation, which may be drawn in the face of the text before them.
bool IsNeutral(char32_t c) {
  if (c < 0x80) return !std::isalpha(static_cast<int>(c));
  return c == 0xA0 || (c >= 0x2000 && c <= 0x206F) || c == 0x060C || c == 0x061B || c == 0x061F;
}
// Does not return Latin: that face is chosen in Segments, by which glyphs the main face lacks.
FaceKind ScriptFace(char32_t c) {
  if (IsThai(c)) return FaceKind::Thai;
  if (IsArabic(c)) return FaceKind::Arabic;
  return FaceKind::Main;
}
// Gives the four-letter script tag for shaping; in the main and Latin faces the first telling
// character decides for the whole run. Kana has to be tested before IsIdeographic, whose range
// includes it.
const char* ScriptOf(FaceKind face, const std::u32string& run) {
  if (face == FaceKind::Arabic) return "Arab";
  if (face == FaceKind::Thai) return "Thai";
  for (char32_t c : run) {
    if (c >= 0xAC00 && c <= 0xD7AF) return "Hang";
    if (c >= 0x3040 && c <= 0x30FF) return "Kana";
    if (IsIdeographic(c)) return "Hani";
    if (c >= 0x0400 && c <= 0x04FF) return "Cyrl";
  }
  return "Latn";
}

const char* VariantName(FontLanguage l) {
  switch (l) {
    case FontLanguage::TC: return "TC";
    case FontLanguage::JP: return "JP";
    case FontLanguage::KR: return "KR";
    default: return "SC";
  }
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which bytes above 0x7F are where
  // char is signed.
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// An odd level means the run reads right to left. Segments makes these in logical order, without
// gaps or overlaps.
struct Segment {
  size_t begin, end;  // [begin, end) in the line's characters
  FaceKind face;
  int level;
};

}  // namespace

// A named namespace: the shaper's internals hold face references, and a class
// with external linkage may not hold a type of an unnamed namespace.
namespace text_shaper_detail {
// An empty file means that no font was found.
struct FaceRef {
  std::string file;
  int index = 0;
};
}  // namespace text_shaper_detail
using text_shaper_detail::FaceRef;

// ---- the shaper -------------------------------------------------------------

struct TextShaper::Impl {
  // Start is attempted once; ok keeps the outcome for later calls.
  bool started = false;
  bool ok = false;
  std::map<std::string, FaceRef> faces;  // font key | face | variant -> file
  struct OpenFont {
    TTF_Font* font = nullptr;
    int size = 0;  // the pixel size it is set to now
  };
  // A face that failed to open stays here as null, so it is neither retried nor reported again.
  std::map<std::pair<std::string, int>, OpenFont> fonts;  // file, face index -> the one handle
  std::map<std::pair<std::string, char32_t>, bool> provides;
  std::unordered_map<std::string, float> widths;
  struct CachedLayout {
    std::shared_ptr<const TextLayout> layout;
    std::list<std::string>::iterator lru;
  };
  // The list runs from the most to the least recently used key, and each entry holds its own place
  // in it. List iterators survive splicing, so those places stay valid as the order changes.
  std::unordered_map<std::string, CachedLayout> layouts;
  std::list<std::string> lru;
  static constexpr size_t kMaxLayouts = 512;
  static constexpr size_t kMaxWidths = 20000;

  // fontconfig's start (reading its configuration and font lists), begun
  // early on a thread of its own by StartFontconfigEarly.
  std::future<bool> fontconfigStart;

  ~Impl() {
    for (auto& [k, f] : fonts)
      if (f.font) TTF_CloseFont(f.font);
    // Start empties the future when it takes the result, so this line and the next cannot both
    // release fontconfig.
    if (fontconfigStart.valid() && fontconfigStart.get()) FcFini();  // started early, never asked for
    if (started && ok) FcFini();
  }

  void StartFontconfigEarly() {
    // Does nothing once Start has run or an early start is under way, so fontconfig is not started
    // a second time.
    if (started || fontconfigStart.valid()) return;
    fontconfigStart = std::async(std::launch::async, [] { return FcInit() != 0; });
  }

  bool Start() {
    if (started) return ok;
    started = true;
    // Waits for the early thread if there is one. If nobody began early, fontconfig starts here on
    // the calling thread.
    bool fontconfig = fontconfigStart.valid() ? fontconfigStart.get() : FcInit() != 0;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
      // Released at once, because with ok false the destructor would not do it.
      if (fontconfig) FcFini();
      return ok = false;
    }
    ok = fontconfig;
    if (!ok) Log::Error("text: fontconfig did not start");
    return ok;
  }

  FaceRef Resolve(const std::string& family, bool bold) {
    // The same string serves as cache key and as fontconfig pattern, for example "Family:bold".
    std::string key = family + (bold ? ":bold" : ":regular");
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    FaceRef ref;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(key.c_str()));
    if (pat) {
      // Fontconfig expects both substitutions, in this order, before a match.
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult res;
      FcPattern* match = FcFontMatch(nullptr, pat, &res);
      if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcChar8* found = nullptr;
        // The string belongs to the match, so it is copied before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) ref.file = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) ref.index = index;
        bool familyMatches = false;
        std::string foundName;
        // A font may list several family names, often one per language; one of them matching,
        // whatever its case, is enough.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
          std::string f = reinterpret_cast<char*>(found);
          if (foundName.empty()) foundName = f;
          if (Lower(f) == Lower(family)) familyMatches = true;
        }
        // Fontconfig offers its closest font when the family is missing, so a successful match
        // alone does not show that the family is installed.
        if (!familyMatches)
          Log::Warning("text: font family '" + family + "' is not installed; using '" + foundName + "' instead");
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
    }
    if (ref.file.empty()) Log::Error("text: no font file found for '" + family + "'");
    // An empty result is stored too, so a missing font is searched for and reported once.
    faces[key] = ref;
    return ref;
  }

  FaceRef FaceOf(const Font& font, FaceKind kind) {
    switch (kind) {
      case FaceKind::Thai: return Resolve(font.thaiFamily, font.bold);
      case FaceKind::Arabic: return Resolve(font.arabicFamily, font.bold);
      case FaceKind::Latin: return Resolve(font.latinFamily, font.bold);
      default:
        // A font's own file replaces the main face only; Thai, Arabic and Latin still go by family
        // name. Without one, the language hint completes the family: "X" under the JP hint asks
        // for "X JP".
        if (!font.file.empty()) return {font.file, 0};
        return Resolve(font.cjkFamily + " " + VariantName(Font::languageHint()), font.bold);
    }
  }

  // One handle per face file and index, resized to the size asked for: every
  // handle holds its own FreeType and HarfBuzz tables (megabytes for the CJK
  // collection), and only one size is in use at any moment.
  TTF_Font* Handle(const FaceRef& face, int px) {
    if (face.file.empty()) return nullptr;
    auto key = std::make_pair(face.file, face.index);
    // May return a handle set to another size, which suits questions that do not depend on it;
    // Open corrects the size. Here px matters for the first opening alone.
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.font;
    TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
    if (!f) Log::Error("text: cannot open " + face.file + ": " + TTF_GetError());
    fonts[key] = {f, px};
    return f;
  }

  TTF_Font* Open(const FaceRef& face, int px) {
    px = std::clamp(px, 1, 1024);
    TTF_Font* f = Handle(face, px);
    if (!f) return nullptr;
    OpenFont& open = fonts[std::make_pair(face.file, face.index)];
    // Resizing makes SDL_ttf drop its cached glyphs, so it is skipped when the size already fits.
    // The new size is recorded only after success, so a failed change is tried again.
    if (open.size != px) {
      if (TTF_SetFontSize(f, px) != 0) {
        Log::Error("text: cannot size " + face.file + " to " + std::to_string(px) + ": " + TTF_GetError());
        return nullptr;
      }
      open.size = px;
    }
    return f;
  }

  bool Provides(const Font& font, FaceKind kind, char32_t c) {
    FaceRef face = FaceOf(font, kind);
    // Keyed by file and index rather than by font, so fonts that resolve to the same file share
    // the answers.
    auto key = std::make_pair(face.file + "#" + std::to_string(face.index), c);
    if (auto it = provides.find(key); it != provides.end()) return it->second;
    TTF_Font* f = Handle(face, 24);  // whether a glyph exists does not depend on the size
    bool yes = f && TTF_GlyphIsProvided32(f, c);
    provides[key] = yes;
    return yes;
  }

  // Face and bidi level of every character of one line, cut into runs in logical order.
  std::vector<Segment> Segments(const Font& font, const std::u32string& chars, bool bidi) {
    // First pass: a face for each character, taken from its script, its predecessor or the glyphs
    // available. The passes after it widen Latin to whole words, add levels and merge neighbours.
    std::vector<FaceKind> face(chars.size(), FaceKind::Main);
    for (size_t i = 0; i < chars.size(); ++i) {
      char32_t c = chars[i];
      FaceKind k = ScriptFace(c);
      if (k != FaceKind::Main) {
        face[i] = k;
      } else if (i > 0 && IsCombining(c)) {
        // A mark has to share its base's face, otherwise they would land in separate runs and
        // could not be shaped together.
        face[i] = face[i - 1];
      } else if (font.file.empty() && c > 0x7F && !Provides(font, FaceKind::Main, c) && Provides(font, FaceKind::Latin, c)) {
        // The main face lacks this glyph and the Latin one has it. Not tried for a font with a
        // file of its own.
        face[i] = FaceKind::Latin;
      } else if (i > 0 && face[i - 1] != FaceKind::Main && IsNeutral(c) && Provides(font, face[i - 1], c)) {
        // Keeps a space or digit inside Thai or Arabic text in that face, if it has the glyph, so
        // the run is not split there.
        face[i] = face[i - 1];
      }
    }
    // A word with a letter from the Latin face is drawn in that face whole, so its letters match.
    auto inWord = [&](size_t j) {
      // A word ends at a space, an ideograph, a character already in another face or one the Latin
      // face cannot draw.
      return face[j] == FaceKind::Main && chars[j] != U' ' && !IsIdeographic(chars[j]) && Provides(font, FaceKind::Latin, chars[j]);
    };
    for (size_t i = 0; i < chars.size(); ++i) {
      if (face[i] != FaceKind::Latin) continue;
      // If the main face lacks just one accented letter of a word, that letter turned Latin above;
      // this spreads the choice to the letters before it and the next loop to those after it.
      for (size_t j = i; j > 0 && inWord(j - 1); --j) face[j - 1] = FaceKind::Latin;
      for (size_t j = i + 1; j < chars.size() && inWord(j); ++j) face[j] = FaceKind::Latin;
    }
    std::vector<int> level(chars.size(), 0);
    bool anyRtl = std::any_of(chars.begin(), chars.end(), IsRtl);
    if (bidi && anyRtl && !chars.empty()) {
      std::vector<FriBidiChar> str(chars.begin(), chars.end());
      auto n = static_cast<FriBidiStrIndex>(str.size());
      std::vector<FriBidiCharType> types(str.size());
      std::vector<FriBidiBracketType> brackets(str.size());
      std::vector<FriBidiLevel> levels(str.size());
      fribidi_get_bidi_types(str.data(), n, types.data());
      fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
      // Lets FriBidi take the base direction from the text itself. If it fails, the levels stay 0
      // and the line reads left to right.
      FriBidiParType base = FRIBIDI_PAR_ON;
      if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0) {
        for (size_t i = 0; i < chars.size(); ++i) level[i] = levels[i];
      }
    } else if (anyRtl) {
      // Measuring only: Arabic runs are shaped right to left, the rest left to right.
      for (size_t i = 0; i < chars.size(); ++i) level[i] = face[i] == FaceKind::Arabic ? 1 : 0;
    }
    std::vector<Segment> segs;
    for (size_t i = 0; i < chars.size(); ++i) {
      // A change of face or level starts a new segment, since a run is shaped with one handle and
      // one direction.
      if (!segs.empty() && segs.back().face == face[i] && segs.back().level == level[i]) {
        segs.back().end = i + 1;
      } else {
        segs.push_back({i, i + 1, face[i], level[i]});
      }
    }
    return segs;
  }

  // The pixel size a face is opened at: Arabic at the font's own scale, so it
  // stands as tall as the other scripts of the same text.
  static int FacePixels(const Font& font, FaceKind kind, int px) {
    // With arabicScale 1.2, text of 40 pixels opens its Arabic face at 48.
    if (kind != FaceKind::Arabic || font.arabicScale == 1) return px;
    return static_cast<int>(std::lround(static_cast<float>(px) * font.arabicScale));
  }

  // Call this right before measuring or rendering: the handle is shared, and the size, direction
  // and script left on it are those of the run prepared last. Null when the face cannot be opened
  // or sized.
  TTF_Font* Prepare(const Font& font, FaceKind kind, bool rtl, const std::u32string& run, int px) {
    TTF_Font* f = Open(FaceOf(font, kind), FacePixels(font, kind, px));
    if (!f) return nullptr;
    TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, ScriptOf(kind, run));
    return f;
  }

  float RunWidth(const Font& font, FaceKind kind, bool rtl, const std::u32string& run, int px) {
    if (run.empty()) return 0;
    std::string utf8 = EncodeUtf8(run);
    // The language hint belongs in the key because it decides which file the main face resolves
    // to.
    std::string key = font.CacheKey() + "|" + VariantName(Font::languageHint()) + "|" + std::to_string(static_cast<int>(kind)) +
                      (rtl ? "r" : "l") + std::to_string(px) + "|" + utf8;
    if (auto it = widths.find(key); it != widths.end()) return it->second;
    TTF_Font* f = Prepare(font, kind, rtl, run, px);
    int w = 0, h = 0;
    // Without a usable face the width stays 0.
    if (f) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    // The whole table is dropped once it has grown past the limit; no order of use is kept for
    // widths.
    if (widths.size() > kMaxWidths) widths.clear();
    widths[key] = static_cast<float>(w);
    return static_cast<float>(w);
  }

  // Adds up the runs in logical order. Reordering them for display would not change the sum, so
  // the bidi pass is skipped.
  float LineWidth(const Font& font, const std::u32string& chars, int px) {
    float w = 0;
    for (const Segment& s : Segments(font, chars, false))
      w += RunWidth(font, s.face, s.level % 2 == 1, chars.substr(s.begin, s.end - s.begin), px);
    return w;
  }

  // Breaks one paragraph into lines no wider than maxWidth (when it can).
  std::vector<std::u32string> Wrap(const Font& font, const std::u32string& para, int px, float maxWidth) {
    std::vector<std::u32string> lines;
    // An empty paragraph still gives one empty line, which is what gives a blank line its height.
    if (maxWidth <= 0 || para.empty()) {
      lines.push_back(para);
      return lines;
    }
    // The order of the tests matters: marks and closing punctuation are refused before the
    // ideograph rule could allow a break there.
    auto canBreakBefore = [&](size_t i) {
      if (i == 0 || i >= para.size()) return false;
      char32_t a = para[i - 1], b = para[i];
      if (IsCombining(b) || IsClosingPunct(b)) return false;
      // Breaks after the last of several spaces, so the spaces stay at the end of the upper line,
      // where they are trimmed.
      if (a == U' ') return b != U' ';
      if (IsIdeographic(a) || IsIdeographic(b)) return true;
      // Thai has no spaces between words and no dictionary is used here, so a break may fall
      // between two Thai characters unless the first is a leading vowel.
      if (IsThai(a) && IsThai(b)) return !IsThaiLeadingVowel(a);
      return false;
    };
    auto trimmed = [](const std::u32string& s) {
      size_t e = s.size();
      while (e > 0 && s[e - 1] == U' ') --e;
      return s.substr(0, e);
    };
    size_t start = 0;
    while (start < para.size()) {
      while (start < para.size() && para[start] == U' ') ++start;
      if (start >= para.size()) break;
      // The end of the longest piece known to fit; equal to start while none does.
      size_t lastGood = start;
      size_t p = start + 1;
      bool emitted = false;
      // Tries each allowed break in turn. For "aaa bbb ccc" in a width of seven letters, p = 4 and
      // p = 8 fit and p = 11 does not, so "aaa bbb" is emitted and start moves to 8.
      for (; p <= para.size(); ++p) {
        if (p < para.size() && !canBreakBefore(p)) continue;
        std::u32string cand = trimmed(para.substr(start, p - start));
        // Half a pixel of slack keeps a width that lost a fraction in rounding from forcing a
        // wrap. Trailing spaces were trimmed and do not count.
        if (LineWidth(font, cand, px) <= maxWidth + 0.5f) {
          lastGood = p;
          if (p == para.size()) break;
          continue;
        }
        if (lastGood > start) {
          lines.push_back(trimmed(para.substr(start, lastGood - start)));
          start = lastGood;
        } else {
          // One word wider than the line: cut it between characters.
          size_t q = start + 1;
          // q begins one past start, so at least one character is taken even if it is wider than
          // the line; otherwise the outer loop would not advance.
          for (size_t k = start + 1; k < p; ++k) {
            // No cut is tried in front of a mark, so it stays with its base.
            if (IsCombining(para[k])) continue;
            if (LineWidth(font, para.substr(start, k - start), px) <= maxWidth + 0.5f) q = k;
            else break;
          }
          while (q < p && IsCombining(para[q])) ++q;
          lines.push_back(para.substr(start, q - start));
          start = q;
        }
        emitted = true;
        break;
      }
      // The loop ended because the whole rest fits, so it becomes the last line.
      if (!emitted) {
        lines.push_back(trimmed(para.substr(start)));
        break;
      }
    }
    // A paragraph of nothing but spaces gets here without a line and yields one empty line.
    if (lines.empty()) lines.emplace_back();
    return lines;
  }

  // ascent and descent come in with the values so far and go out raised to this line's tallest
  // face, so the lines of a layout end up sharing one pair of metrics.
  TextLine ShapeLine(const Font& font, const std::u32string& chars, int px, bool render, float& ascent,
                     float& descent) {
    TextLine line;
    line.text = EncodeUtf8(chars);
    std::vector<Segment> segs = Segments(font, chars, true);
    // Visual order of the runs: reverse every sequence at or above each odd level (bidi rule L2).
    int maxLevel = 0, minOdd = 1000;
    for (auto& s : segs) {
      maxLevel = std::max(maxLevel, s.level);
      if (s.level % 2 == 1) minOdd = std::min(minOdd, s.level);
    }
    // Runs with levels 0, 1, 2, 1 stay put at level 2, where one run is reversed alone; at level 1
    // the last three are reversed. With no odd level, minOdd stays 1000 and the loop is not
    // entered.
    for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl) {
      for (size_t i = 0; i < segs.size();) {
        if (segs[i].level >= lvl) {
          size_t j = i;
          while (j < segs.size() && segs[j].level >= lvl) ++j;
          std::reverse(segs.begin() + static_cast<long>(i), segs.begin() + static_cast<long>(j));
          i = j;
        } else {
          ++i;
        }
      }
    }
    float x = 0;
    for (const Segment& s : segs) {
      std::u32string run = chars.substr(s.begin, s.end - s.begin);
      bool rtl = s.level % 2 == 1;
      TextRun r;
      r.text = EncodeUtf8(run);
      r.face = s.face;
      r.rtl = rtl;
      r.x = x;
      TTF_Font* f = Prepare(font, s.face, rtl, run, px);
      if (f) {
        // Naskh declares room for stacked marks far above and below its
        // letters: counted in the line, it would make Arabic lines much
        // taller than Latin ones, and best fit would draw Arabic smaller.
        // Its runs sit on the line's baseline and may reach past the box.
        if (s.face != FaceKind::Arabic) {
          ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)));
          // SDL_ttf gives the descent as a negative number, so it is negated to a depth below the
          // baseline.
          descent = std::max(descent, static_cast<float>(-TTF_FontDescent(f)));
        }
        r.y = static_cast<float>(TTF_FontAscent(f));  // replaced by the top offset below
      }
      r.width = RunWidth(font, s.face, rtl, run, px);
      if (render && f && !r.text.empty()) {
        // Set again after RunWidth, which works on the same shared handle.
        Prepare(font, s.face, rtl, run, px);
        // Rendered in white so that the colour can be applied as a tint when drawing, and one
        // layout serves text of different colours.
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surf) r.raster = std::make_shared<Raster>(surf);
      }
      // The runs are in visual order by now, so each starts where the one before it ends.
      x += r.width;
      line.runs.push_back(std::move(r));
    }
    line.width = x;
    return line;
  }

  std::shared_ptr<const TextLayout> Layout(const Font& font, const std::string& text, int px, float maxWidth,
                                           float spacing, bool render) {
    // Holds whatever the result depends on, including whether pixels were rendered, so a measured
    // layout is not handed to a caller that wants to draw.
    std::string key = font.CacheKey() + "|" + VariantName(Font::languageHint()) + "|" + std::to_string(px) + "|" +
                      std::to_string(maxWidth) + "|" + std::to_string(spacing) + (render ? "|r|" : "|m|") + text;
    if (auto it = layouts.find(key); it != layouts.end()) {
      // Moves the entry to the front without copying; its stored iterator stays valid.
      lru.splice(lru.begin(), lru, it->second.lru);
      return it->second.layout;
    }
    auto layout = std::make_shared<TextLayout>();
    layout->pixelSize = px;
    // If the libraries did not start, the caller gets a layout without lines, not null.
    if (Start()) {
      std::u32string all = DecodeUtf8(text);
      std::vector<std::u32string> lines;
      size_t b = 0;
      // Runs one past the end so that the last paragraph is closed as well: "a\n" gives "a" and an
      // empty line.
      for (size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == U'\n') {
          std::u32string para = all.substr(b, i - b);
          // Drops the carriage return of a Windows line ending.
          if (!para.empty() && para.back() == U'\r') para.pop_back();
          for (auto& l : Wrap(font, para, px, maxWidth)) lines.push_back(std::move(l));
          b = i + 1;
        }
      }
      float ascent = 0, descent = 0;
      // The main face sets the starting metrics, so a line without text, or with Arabic alone,
      // still has a height.
      TTF_Font* main = Open(FaceOf(font, FaceKind::Main), px);
      if (main) {
        ascent = static_cast<float>(TTF_FontAscent(main));
        descent = static_cast<float>(-TTF_FontDescent(main));
      }
      for (auto& l : lines) layout->lines.push_back(ShapeLine(font, l, px, render, ascent, descent));
      float skip = main ? static_cast<float>(TTF_FontLineSkip(main)) : ascent + descent;
      // At least ascent plus descent, so that at spacing 1 a tall fallback face does not run into
      // the next line.
      layout->lineHeight = std::max(skip, ascent + descent) * spacing;
      // Every run's top so that baselines line up at `ascent` below the line's top.
      for (size_t i = 0; i < layout->lines.size(); ++i) {
        TextLine& line = layout->lines[i];
        // Until here r.y held the run's own ascent. With a shared ascent of 40, a run of ascent 30
        // gets y 10 on the first line and, at line height 50, 60 on the second. An Arabic run
        // taller than the shared ascent gets a negative y on the first line.
        for (TextRun& r : line.runs) r.y = ascent - r.y + static_cast<float>(i) * layout->lineHeight;
        layout->width = std::max(layout->width, line.width);
      }
      layout->height = layout->lineHeight * static_cast<float>(layout->lines.size());
    }
    // Evicts before inserting, so the table does not exceed its limit. A caller still holding the
    // evicted layout keeps it alive.
    if (layouts.size() >= kMaxLayouts) {
      layouts.erase(lru.back());
      lru.pop_back();
    }
    lru.push_front(key);
    layouts[key] = {layout, lru.begin()};
    return layout;
  }
};

// Starts no library; that waits for StartEarly or for the first call that needs a font.
TextShaper::TextShaper() : _impl(std::make_unique<Impl>()) {}

void TextShaper::StartEarly() { _impl->StartFontconfigEarly(); }
TextShaper::~TextShaper() = default;

TextShaper& TextShaper::Instance() {
  // Built on first use and shared, together with its caches, by whoever calls Instance.
  static TextShaper shaper;
  return shaper;
}

bool TextShaper::available() {
  if (!_impl->Start()) return false;
  // Goes as far as opening the default font's main face, since libraries that start are of no use
  // without a font file.
  return _impl->Open(_impl->FaceOf(*Font::Default(), FaceKind::Main), 16) != nullptr;
}

std::shared_ptr<const TextLayout> TextShaper::Layout(const Font& font, const std::string& text, int pixelSize,
                                                     float maxWidth, float lineSpacing, bool render) {
  return _impl->Layout(font, text, pixelSize, maxWidth, lineSpacing, render);
}

float TextShaper::MeasureWidth(const Font& font, const std::string& text, int pixelSize) {
  if (!_impl->Start()) return 0;
  // Takes the text as a single line: it is neither split at line breaks nor wrapped.
  return _impl->LineWidth(font, DecodeUtf8(text), pixelSize);
}

// Measures each character alone in the face and direction it has within the text. Letters are
// neither joined nor kerned, so the sum can differ from MeasureWidth, most clearly for Arabic.
float TextShaper::MeasureUnshapedWidth(const Font& font, const std::string& text, int pixelSize) {
  if (!_impl->Start()) return 0;
  std::u32string chars = DecodeUtf8(text);
  float w = 0;
  for (const Segment& s : _impl->Segments(font, chars, false))
    for (size_t i = s.begin; i < s.end; ++i)
      w += _impl->RunWidth(font, s.face, s.level % 2 == 1, chars.substr(i, 1), pixelSize);
  return w;
}

std::string TextShaper::FaceFile(const Font& font, FaceKind face, int* index) {
  // An empty string means that the libraries did not start or no file was found; in the first case
  // index is left untouched.
  if (!_impl->Start()) return "";
  FaceRef r = _impl->FaceOf(font, face);
  if (index) *index = r.index;
  return r.file;
}

size_t TextShaper::openFaceCount() const { return _impl->fonts.size(); }

// The layouts and their order list must be cleared together, because each refers to the other.
// Resolved faces, open handles and glyph answers are kept.
void TextShaper::ClearCache() {
  _impl->layouts.clear();
  _impl->lru.clear();
  _impl->widths.clear();
}

}  // namespace engine
