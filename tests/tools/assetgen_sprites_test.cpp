// The game's pictures: every SVG renders through the same SDL2_image reader
// the game uses, avoids what that reader silently drops, is listed in the
// sprite guide with its true size, and the families that must be told apart
// (balls, bottle looks, protected bottles) really look different.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "tools/assetgen/Pictures.h"

namespace fs = std::filesystem;

namespace {

std::string SpritesDir() { return engine::Resources::Root() + "/Sprites"; }

// A file that can't be opened reads as an empty string, which DeclaredSize turns into 0 x 0, so a
// missing picture shows up as a failed size check.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Owns one SDL surface and frees it once, which is why copying is deleted. A null surface may be
// held and destroyed, but w, h and At dereference it, so a test that expects a load might fail
// checks s first.
struct Surface {
  SDL_Surface* s = nullptr;
  explicit Surface(SDL_Surface* p) : s(p) {}
  ~Surface() {
    if (s) SDL_FreeSurface(s);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  int w() const { return s->w; }
  int h() const { return s->h; }
  // ARGB8888 pixel as r, g, b, a.
  void At(int x, int y, int& r, int& g, int& b, int& a) const {
    // The pitch is the row length in bytes and may include padding, so the row step is pitch / 4
    // pixels rather than the width. This holds only for surfaces with 32 bits a pixel.
    const auto p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    a = (p >> 24) & 0xff;
    r = (p >> 16) & 0xff;
    g = (p >> 8) & 0xff;
    b = p & 0xff;
  }
};

std::unique_ptr<Surface> Render(const std::string& name, double scale = 1.0) {
  return std::make_unique<Surface>(assetgen::RasteriseSvg(SpritesDir() + "/" + name + ".svg", scale));
}

// Every SVG the game can load: the sprites and the localised pictures.
std::vector<std::string> AllSvgFiles() {
  std::vector<std::string> out;
  // Only the rendering and reader-limit tests cover both folders; the guide, loader and contact
  // sheet tests list Sprites alone.
  for (const auto& dir : {engine::Resources::Root() + "/Sprites", engine::Resources::Root() + "/Imgs"})
    for (const auto& rel : assetgen::ListSvgs(dir)) out.push_back(dir + "/" + rel);
  return out;
}

std::string Stem(const std::string& file) { return fs::path(file).stem().string(); }

// The attribute's value inside one tag, or "" when the tag has none.
std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a longer attribute name from matching: asking for width must not find
  // the end of stroke-width.
  const std::string key = " " + name + "=\"";
  const auto at = tag.find(key);
  if (at == std::string::npos) return "";
  const auto from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

// Every tag of an element named `element` ("<stop ...>"), as text.
std::vector<std::string> Tags(const std::string& svg, const std::string& element) {
  std::vector<std::string> out;
  const std::string open = "<" + element;
  for (auto at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const char next = at + open.size() < svg.size() ? svg[at + open.size()] : '>';
    // The character after the name must end it, so a search for "text" skips <textPath>. Closing
    // tags never match, because their slash comes before the name.
    if (next != ' ' && next != '>' && next != '/' && next != '\n') continue;
    out.push_back(svg.substr(at, svg.find('>', at) - at + 1));
  }
  return out;
}

// Every tag of any element.
std::vector<std::string> AllTags(const std::string& svg) {
  // Everything from a '<' to the next '>' counts, closing tags and comments included, so callers
  // should look for attributes in the results rather than count elements.
  std::vector<std::string> out;
  for (auto at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1))
    out.push_back(svg.substr(at, svg.find('>', at) - at + 1));
  return out;
}

// Declared width and height of an SVG (the size it is drawn at, 100 px a unit).
std::pair<double, double> DeclaredSize(const std::string& svg) {
  const auto tags = Tags(svg, "svg");
  if (tags.empty()) return {0, 0};
  const std::string w = Attribute(tags[0], "width"), h = Attribute(tags[0], "height");
  if (w.empty() || h.empty()) return {0, 0};
  // stod reads the leading number and ignores what follows it, so "50px" gives 50; a value that
  // doesn't start with a number throws.
  return {std::stod(w), std::stod(h)};
}

bool IsSnakeCase(const std::string& name) {
  // "ball_07" passes; "_ball", "ball_", "ball__07" and "Ball" fail.
  if (name.empty() || name.front() == '_' || name.back() == '_' || name.find("__") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Rows of the sprite guide: name -> size column ("| `name` | size | ...").
std::map<std::string, std::string> GuideRows() {
  std::map<std::string, std::string> rows;
  std::istringstream in(ReadText(SpritesDir() + "/README.md"));
  for (std::string line; std::getline(in, line);) {
    // Heading and separator rows have no backtick in this place, so only picture rows get through.
    if (line.rfind("| `", 0) != 0) continue;
    // In "| `ball_00` | 0.5 x 0.5 | ..." the name starts at index 3 and its closing backtick is at
    // 10, giving "ball_00"; the text between the next two bars, trimmed, is "0.5 x 0.5". If a name
    // is listed twice, the later row wins.
    const auto end = line.find('`', 3);
    const auto bar = line.find('|', end);
    const auto next = line.find('|', bar + 1);
    if (end == std::string::npos || bar == std::string::npos || next == std::string::npos) continue;
    rows[line.substr(3, end - 3)] = Trim(line.substr(bar + 1, next - bar - 1));
  }
  return rows;
}

// Mean colour difference (0..255) between two pictures of the same size, over
// the pixels where either is visible; transparency counts as a difference.
double Difference(const Surface& a, const Surface& b) {
  // The loops use the size of a for both pictures, so b must be at least as large or At would read
  // outside its pixels.
  double sum = 0;
  long n = 0;
  for (int y = 0; y < a.h(); ++y)
    for (int x = 0; x < a.w(); ++x) {
      int r1, g1, b1, a1, r2, g2, b2, a2;
      a.At(x, y, r1, g1, b1, a1);
      b.At(x, y, r2, g2, b2, a2);
      // Pixels that are nearly clear in both pictures stay out of the mean; otherwise wide empty
      // margins would make two different shapes seem alike.
      if (a1 < 16 && a2 < 16) continue;
      // Colours are weighted by alpha, so hidden colour under clear pixels has no effect. Opaque
      // red against a clear pixel gives 255 * 255 / 765 = 85, and opaque white against clear gives
      // the full 255.
      sum += (std::abs(r1 * a1 - r2 * a2) + std::abs(g1 * a1 - g2 * a2) + std::abs(b1 * a1 - b2 * a2)) / (3.0 * 255);
      ++n;
    }
  return n ? sum / n : 0;
}

// Hue in degrees and saturation of the mean colour of a region.
void RegionHue(const Surface& s, int x0, int y0, int x1, int y1, double& hue, double& sat) {
  // The right and bottom edges are exclusive. Mostly transparent pixels are skipped, so soft edges
  // don't tint the mean.
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      int pr, pg, pb, pa;
      s.At(x, y, pr, pg, pb, pa);
      if (pa < 200) continue;
      r += pr, g += pg, b += pb, ++n;
    }
  // A fatal assertion returns from the function it stands in, which must therefore be void; the
  // results go out by reference, and on this failure they are left unset.
  ASSERT_GT(n, 0);
  r /= 255.0 * n, g /= 255.0 * n, b /= 255.0 * n;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  sat = mx > 0 ? d / mx : 0;
  // Grey has no hue and reports 0, the same as red, so a caller must look at the saturation before
  // it trusts the hue.
  if (d < 1e-9) {
    hue = 0;
  } else if (mx == r) {
    // Adding 6 before the remainder keeps purplish reds positive: (1, 0, 0.5) gives -0.5 + 6 =
    // 5.5, so 330 degrees rather than -30.
    hue = 60 * std::fmod((g - b) / d + 6, 6);
  } else if (mx == g) {
    hue = 60 * ((b - r) / d + 2);
  } else {
    hue = 60 * ((r - g) / d + 4);
  }
}

double HueDistance(double a, double b) {
  // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 one way and by 20
  // the other, and the result is 20.
  const double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

std::string Two(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

TEST(AssetgenSprites, EverySvgRendersWithContent) {
  const auto files = AllSvgFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    Surface s(assetgen::RasteriseSvg(file));
    ASSERT_NE(s.s, nullptr) << SDL_GetError();
    ASSERT_GT(s.w(), 0);
    ASSERT_GT(s.h(), 0);
    std::set<Uint32> colours;
    long visible = 0;
    for (int y = 0; y < s.h(); ++y)
      for (int x = 0; x < s.w(); ++x) {
        int r, g, b, a;
        s.At(x, y, r, g, b, a);
        if (a > 200) ++visible;
        // The check below needs only 3 colours, so collecting stops at 64 to keep the set small on
        // pictures with smooth gradients.
        if (colours.size() < 64) colours.insert(static_cast<Uint32>(a << 24 | r << 16 | g << 8 | b));
      }
    // At least a twentieth of the area must be nearly opaque: for a 50 x 50 ball that means more
    // than 125 of 2500 pixels.
    EXPECT_GT(visible, static_cast<long>(s.w()) * s.h() / 20) << "almost nothing drawn";
    EXPECT_GE(colours.size(), 3u) << "a flat single colour";
  }
}

TEST(AssetgenSprites, SvgsAvoidWhatTheReaderDrops) {
  // SDL2_image's SVG reader drops text, clipping, masks, filters, patterns and
  // <use>, reads a gradient stop without % as a flat colour, and ignores
  // fill-opacity on a gradient: each would change the picture silently.
  for (const auto& file : AllSvgFiles()) {
    SCOPED_TRACE(file);
    const std::string svg = ReadText(file);
    for (const char* element : {"text", "clipPath", "mask", "filter", "pattern", "use", "image"})
      EXPECT_TRUE(Tags(svg, element).empty()) << "<" << element << "> is not drawn";
    for (const auto& stop : Tags(svg, "stop")) {
      const std::string offset = Attribute(stop, "offset");
      EXPECT_TRUE(!offset.empty() && offset.back() == '%') << "gradient stop without a percent offset: " << stop;
    }
    // Both attributes must be on the same tag to fail; fill-opacity with a plain colour is
    // accepted.
    for (const auto& tag : AllTags(svg))
      EXPECT_FALSE(tag.find("fill=\"url(") != std::string::npos && tag.find("fill-opacity=") != std::string::npos)
          << "fill-opacity on a gradient fill is ignored: " << tag;
    EXPECT_TRUE(IsSnakeCase(Stem(file))) << "file names are snake_case";
    const auto [w, h] = DeclaredSize(svg);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
  }
}

TEST(AssetgenSprites, GuideListsEveryPictureWithItsTrueSize) {
  const auto rows = GuideRows();
  std::set<std::string> onDisk;
  for (const auto& rel : assetgen::ListSvgs(SpritesDir())) onDisk.insert(Stem(rel));
  // The comparison runs both ways: first each picture on disk needs a row, then each row needs a
  // picture. Names are compared without folder or extension.
  for (const auto& name : onDisk) EXPECT_TRUE(rows.count(name)) << name << " is missing from Sprites/README.md";
  for (const auto& [name, size] : rows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(onDisk.count(name)) << "listed in the guide but there is no Sprites/" << name << ".svg";
    const auto [w, h] = DeclaredSize(ReadText(SpritesDir() + "/" + name + ".svg"));
    double gw = 0, gh = 0;
    int used = 0;
    // %n stores how many characters were read but doesn't add to sscanf's result, so two numbers
    // still return 2. What follows that point is the unit: "0.5 x 0.5" leaves nothing and "64 x 32
    // px" leaves " px".
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf%n", &gw, &gh, &used), 2) << "size \"" << size << "\" is not \"W x H\"";
    const std::string unit = size.substr(static_cast<std::size_t>(used));
    if (unit.empty()) {  // world units, 100 px each
      // Half a pixel of tolerance lets the guide round to two decimals, since 0.01 units is one
      // pixel; sizes given in pixels must match exactly.
      EXPECT_NEAR(gw * 100, w, 0.5);
      EXPECT_NEAR(gh * 100, h, 0.5);
    } else {
      EXPECT_EQ(unit, " px");
      EXPECT_EQ(gw, w);
      EXPECT_EQ(gh, h);
    }
  }
}

TEST(AssetgenSprites, StoreLooksAndLevelBottlesExistAtTheirScale) {
  std::vector<std::string> names = {"bottle_target", "bottle_protected"};
  for (int i = 0; i < 22; ++i) names.push_back("ball_" + Two(i));
  for (int i = 0; i < 9; ++i) names.push_back("bottle_" + Two(i));
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    const auto [w, h] = DeclaredSize(ReadText(SpritesDir() + "/" + n + ".svg"));
    if (n.rfind("ball_", 0) == 0) {
      EXPECT_EQ(w, 50);  // half a unit across
      EXPECT_EQ(h, 50);
    } else {
      EXPECT_EQ(w, 40);  // 0.4 x 1.1 units
      EXPECT_EQ(h, 110);
    }
  }
  // The first index after each family must be absent, which pins the counts at 22 and 9. Adding a
  // look means changing these lines, the loops above and the loops of the comparison tests below.
  EXPECT_FALSE(fs::exists(SpritesDir() + "/ball_22.svg"));
  EXPECT_FALSE(fs::exists(SpritesDir() + "/bottle_09.svg"));
}

TEST(AssetgenSprites, EveryBallLookIsClearlyDifferent) {
  std::vector<std::unique_ptr<Surface>> balls;
  for (int i = 0; i < 22; ++i) balls.push_back(Render("ball_" + Two(i)));
  // Each pair is compared once, 22 * 21 / 2 = 231 in all, so a new look has to stand apart from
  // every existing one.
  for (int i = 0; i < 22; ++i)
    for (int j = i + 1; j < 22; ++j)
      EXPECT_GT(Difference(*balls[i], *balls[j]), 12.0) << "ball_" << Two(i) << " and ball_" << Two(j) << " look alike";
}

TEST(AssetgenSprites, BottleLooksDifferAndNoneUsesTheProtectedColour) {
  std::vector<std::unique_ptr<Surface>> looks;
  for (int i = 0; i < 9; ++i) looks.push_back(Render("bottle_" + Two(i)));
  for (int i = 0; i < 9; ++i)
    for (int j = i + 1; j < 9; ++j)
      EXPECT_GT(Difference(*looks[i], *looks[j]), 12.0) << "bottle_" << Two(i) << " and bottle_" << Two(j) << " look alike";

  // Glass colour: the lower body, below the label.
  const auto glass = [](const Surface& s, double& hue, double& sat) { RegionHue(s, 8, 92, 32, 102, hue, sat); };
  // The two level bottles are measured first, because the loop below compares each store look with
  // the protected hue.
  double protHue, protSat, targetHue, targetSat;
  glass(*Render("bottle_protected"), protHue, protSat);
  glass(*Render("bottle_target"), targetHue, targetSat);
  // The accepted blue runs from 190 to 240 degrees and the green from 95 to 145, so the two ranges
  // can't meet.
  EXPECT_NEAR(protHue, 215, 25) << "protected bottles are blue glass";
  EXPECT_NEAR(targetHue, 120, 25) << "target bottles are green glass";
  for (int i = 0; i < 9; ++i) {
    double hue, sat;
    glass(*looks[i], hue, sat);
    if (sat < 0.25) continue;  // clear or black glass has no hue to confuse
    EXPECT_GT(HueDistance(hue, protHue), 35) << "bottle_" << Two(i) << " is too close to the protected blue";
  }
  // The red cross is only on the protected bottle's label.
  Surface prot(assetgen::RasteriseSvg(SpritesDir() + "/bottle_protected.svg"));
  double crossHue, crossSat;
  // A patch of 6 x 4 pixels in the middle of the 40 pixel wide bottle. Saturation is checked as
  // well as hue, because a white or grey patch would also report hue 0 and pass as red.
  RegionHue(prot, 17, 72, 23, 76, crossHue, crossSat);
  EXPECT_LT(HueDistance(crossHue, 0), 20);
  EXPECT_GT(crossSat, 0.6);
}

TEST(AssetgenSprites, TilesJoinSeamlessly) {
  // Pictures that repeat sideways end the way they start.
  for (const char* name : {"ledge_wood", "ledge_stone", "rail", "platform", "spikes", "slingshot_band", "laser_beam",
                           "ground_forest", "ground_desert", "ground_snow", "ground_city", "ground_space"}) {
    SCOPED_TRACE(name);
    const auto s = Render(name);
    double diff = 0;
    for (int y = 0; y < s->h(); ++y) {
      int r1, g1, b1, a1, r2, g2, b2, a2;
      s->At(0, y, r1, g1, b1, a1);
      s->At(s->w() - 1, y, r2, g2, b2, a2);
      // Alpha counts like a colour channel, so an edge that fades out on one side only is caught
      // too. The limit applies to the mean over all rows, which leaves room for a few rows that
      // differ more.
      diff += (std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2) + std::abs(a1 - a2)) / 4.0;
    }
    EXPECT_LT(diff / s->h(), 16.0);
  }
}

TEST(AssetgenSprites, EngineLoadsEveryPictureAtItsDeclaredSize) {
  // Through the game's own sprite loader, with the nine-slice borders of the
  // .sprite.json files beside the pictures.
  for (const auto& rel : assetgen::ListSvgs(SpritesDir())) {
    SCOPED_TRACE(rel);
    const std::string file = SpritesDir() + "/" + rel;
    const auto sprite = engine::Sprite::LoadFile(file);
    ASSERT_NE(sprite, nullptr);
    const auto [w, h] = DeclaredSize(ReadText(file));
    EXPECT_FLOAT_EQ(sprite->width(), static_cast<float>(w));
    EXPECT_FLOAT_EQ(sprite->height(), static_cast<float>(h));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
    const bool sliced = fs::exists(fs::path(file).replace_extension(".sprite.json"));
    // The border and the side file must come together: a file without a border fails, and so does
    // a border without a file. For rail.svg the side file is rail.sprite.json.
    EXPECT_EQ(!sprite->border.IsZero(), sliced);
    if (sliced) {
      // Opposite borders must leave some of the picture between them, or a nine-slice would have
      // no middle to stretch.
      EXPECT_LT(sprite->border.left + sprite->border.right, sprite->width());
      EXPECT_LT(sprite->border.bottom + sprite->border.top, sprite->height());
    }
  }
}

TEST(AssetgenSprites, ContactSheetHoldsEveryPicture) {
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's sheet.
  const fs::path png = fs::temp_directory_path() / ("glassfall-sheet-" + std::to_string(::getpid()) + ".png");
  const auto drawn = assetgen::WriteContactSheet(SpritesDir(), png.string(), 32, 10);
  EXPECT_EQ(drawn, assetgen::ListSvgs(SpritesDir()));
  Surface sheet(IMG_Load(png.string().c_str()));
  ASSERT_NE(sheet.s, nullptr);
  // Adding 9 before dividing rounds up to whole rows: 41 pictures need 5. Cells of 32 pixels have
  // a gap of 6 around them, so the sheet is 10 * 38 + 6 = 386 wide and, with 5 rows, 196 high.
  const int rows = static_cast<int>((drawn.size() + 9) / 10);
  EXPECT_EQ(sheet.w(), 10 * (32 + 6) + 6);
  EXPECT_EQ(sheet.h(), rows * (32 + 6) + 6);
  fs::remove(png);
  EXPECT_THROW(assetgen::WriteContactSheet((fs::temp_directory_path() / "no-such-folder").string(), png.string(), 32, 10),
               std::runtime_error);
}
