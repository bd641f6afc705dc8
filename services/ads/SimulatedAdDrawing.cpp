// What the simulated network puts on screen: made-up ads for made-up games,
// drawn as flat shapes and text over every page. A full-screen ad has its
// "Ad" badge and close control (a countdown until it can be used) and, for
// a rewarded ad, the countdown to the reward; the banner is a strip at the
// bottom centre and the medium rectangle a 300x250 box.
#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/TextDraw.h"
#include "engine/render/TextShaper.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace services {

namespace sim_ad_drawing {

// One made-up game. The backdrop colour fills the screen behind a full-screen ad and the top band
// of a medium rectangle, and also inks the icon's letter; accent is the icon's square. Icon draws
// the first byte of the title, so a title should begin with a single-byte character.
struct Creative {
  const char* title;
  const char* pitch;
  const char* action;
  engine::Color backdrop, panel, accent, button;
};

// The advertised games; each load picks the next.
const Creative kCreatives[] = {
    {"Bubble Orchard", "Pop, match and grow your own garden", "PLAY FREE", {0.05f, 0.16f, 0.13f},
     {0.13f, 0.45f, 0.36f}, {0.98f, 0.78f, 0.25f}, {0.20f, 0.72f, 0.30f}},
    {"Pocket Harbor", "Build the busiest port on the coast", "BUILD NOW", {0.04f, 0.09f, 0.20f},
     {0.12f, 0.32f, 0.62f}, {0.98f, 0.55f, 0.20f}, {0.96f, 0.47f, 0.12f}},
    {"Starlight Bakery", "Bake, decorate and serve in cosy levels", "PLAY FREE", {0.18f, 0.06f, 0.16f},
     {0.62f, 0.24f, 0.50f}, {1.00f, 0.86f, 0.90f}, {0.93f, 0.30f, 0.52f}},
    {"Rune Racers", "Drift through 300 neon tracks", "RACE NOW", {0.07f, 0.04f, 0.14f},
     {0.28f, 0.14f, 0.48f}, {0.30f, 0.95f, 0.90f}, {0.98f, 0.82f, 0.10f}},
};

// The index is a running load counter, so it is wrapped to the table. The second modulo covers
// negative values: with four games, 5 gives 1, and -1 gives -1, then 3.
const Creative& CreativeOf(int index) {
  constexpr int n = static_cast<int>(sizeof kCreatives / sizeof kCreatives[0]);
  return kCreatives[((index % n) + n) % n];
}

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kInk{0.08f, 0.08f, 0.10f, 1};
const engine::Color kBadge{0.99f, 0.84f, 0.22f, 1};

void Fill(engine::DrawContext& ctx, const engine::ClipRect& r, engine::Color c) {
  const engine::Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  ctx.list->AddQuad(nullptr, p, {0, 0}, {1, 1}, c, ctx.clip);
}

// Text with its box's top left at (x, y), size in reference pixels; wrapped to
// `width` when it is above 0 and placed across it by alignX (0 left, 0.5 centre).
void Write(engine::DrawContext& ctx, const std::string& text, float x, float y, float size, engine::Color c,
           float width = 0, float alignX = 0) {
  // Fetched once, at the first text drawn, and reused by every later call.
  static const std::shared_ptr<engine::Font> font = engine::Font::Default();
  float scale = std::max(ctx.rasterScale, 0.25f);
  // Text is laid out at a whole pixel size close to what reaches the screen, then scaled back by
  // k. Size 11 at raster scale 1.5 is 16.5, rounded to 17 pixels; k is 11/17, so the text still
  // measures 11 reference pixels.
  int px = std::clamp(static_cast<int>(std::lround(size * scale)), 2, 512);
  float k = size / static_cast<float>(px);
  auto layout = engine::TextShaper::Instance().Layout(*font, text, px, width > 0 ? width / k : 0);
  // Layout works in raster pixels, hence the division by k. With no width given the box is the
  // text's own width, which leaves alignX no room to shift it.
  float box = width > 0 ? width / k : layout->width;
  engine::DrawTextLayout(ctx, *layout, engine::Affine2{k, 0, 0, k, x, y}, box, alignX, c);
}

// A label centred in a rectangle.
void Label(engine::DrawContext& ctx, const engine::ClipRect& r, const std::string& text, float size, engine::Color c) {
  // Centres vertically by taking a line as 1.36 times the text size: size 16 in a 26 high badge
  // gives 21.76, so the text starts 2.12 below the top. The width is passed on, so a label too
  // long for the rectangle wraps and is no longer centred in height.
  Write(ctx, text, r.x, r.y + (r.h - size * 1.36f) / 2, size, c, r.w, 0.5f);
}

void Badge(engine::DrawContext& ctx, float x, float y, float scale) {
  engine::ClipRect r{x, y, 44 * scale, 26 * scale};
  Fill(ctx, r, kBadge);
  Label(ctx, r, "Ad", 16 * scale, kInk);
}

// A square icon with the game's first letter.
void Icon(engine::DrawContext& ctx, const Creative& c, const engine::ClipRect& r) {
  // A white frame of 4% on each side, 8 units around a 200 unit icon. It goes first because the
  // accent square covers its middle.
  Fill(ctx, {r.x - r.w * 0.04f, r.y - r.h * 0.04f, r.w * 1.08f, r.h * 1.08f}, kWhite);
  Fill(ctx, r, c.accent);
  Label(ctx, r, std::string(1, c.title[0]), r.h * 0.55f, c.backdrop);
}

// The offsets fit the 320x50 strip from ViewRect: the pitch wraps at 52 + 190 = 242, short of the
// button, which starts at 250.
void DrawBanner(engine::DrawContext& ctx, const SimulatedAdNetwork::View& v, const engine::ClipRect& r) {
  const Creative& c = CreativeOf(v.creative);
  // The background spans the full reference width, not just the 320 of the ad. An alpha of 0 means
  // no strip is drawn.
  if (v.background.a > 0) Fill(ctx, {0, r.y, 1280, r.h}, v.background);
  Fill(ctx, r, c.panel);
  Icon(ctx, c, {r.x + 6, r.y + 6, 38, 38});
  Write(ctx, c.title, r.x + 52, r.y + 5, 16, kWhite);
  Write(ctx, c.pitch, r.x + 52, r.y + 28, 10, {1, 1, 1, 0.85f}, 190);
  engine::ClipRect button{r.x + r.w - 70, r.y + 12, 62, 26};
  Fill(ctx, button, c.button);
  Label(ctx, button, "INSTALL", 11, kWhite);
  Badge(ctx, r.x, r.y, 0.45f);
}

// Laid out for the 300x250 box from ViewRect: a 96 high band with icon and title, the pitch from
// 112 and the button from 188 to 232. Changing that size means moving these rows too.
void DrawMRec(engine::DrawContext& ctx, const SimulatedAdNetwork::View& v, const engine::ClipRect& r) {
  const Creative& c = CreativeOf(v.creative);
  if (v.background.a > 0) Fill(ctx, r, v.background);
  Fill(ctx, r, c.panel);
  Fill(ctx, {r.x, r.y, r.w, 96}, c.backdrop);
  Icon(ctx, c, {r.x + 18, r.y + 14, 68, 68});
  Write(ctx, c.title, r.x + 100, r.y + 18, 22, kWhite, r.w - 112);
  Write(ctx, "4.8 rating  ·  Free", r.x + 100, r.y + 54, 13, {1, 1, 1, 0.8f});
  Write(ctx, c.pitch, r.x + 18, r.y + 112, 17, kWhite, r.w - 36);
  engine::ClipRect button{r.x + 18, r.y + 188, r.w - 36, 44};
  Fill(ctx, button, c.button);
  Label(ctx, button, c.action, 19, kWhite);
  Badge(ctx, r.x + r.w - 32, r.y + 4, 0.6f);
}

}  // namespace sim_ad_drawing

// Painting order is stacking order: the ad views come first, and a full-screen ad then covers the
// whole 1280x720 area, views included.
void SimulatedAdNetwork::Draw(engine::DrawContext& ctx) const {
  using namespace sim_ad_drawing;
  if (!ctx.list) return;
  for (const auto& [key, view] : _views) {
    // A view that was shown before its first content arrived draws nothing until the load ends.
    if (!view.visible || !view.hasContent) continue;
    engine::ClipRect r = ViewRect(view.format, view.position);
    if (view.format == AdFormat::Banner)
      DrawBanner(ctx, view, r);
    else
      DrawMRec(ctx, view, r);
  }
  if (!_showing) return;
  const Showing& s = *_showing;
  const Creative& c = CreativeOf(s.creative);
  Fill(ctx, {0, 0, 1280, 720}, c.backdrop);
  Fill(ctx, {140, 120, 1000, 420}, c.panel);
  Icon(ctx, c, {200, 230, 200, 200});
  Write(ctx, c.title, 450, 200, 64, kWhite, 640);
  Write(ctx, c.pitch, 450, 300, 30, {1, 1, 1, 0.9f}, 640);
  Write(ctx, "4.8 rating  ·  Free to play", 450, 350, 22, {1, 1, 1, 0.75f});
  engine::ClipRect button{450, 410, 330, 84};
  Fill(ctx, button, c.button);
  Label(ctx, button, c.action, 36, kWhite);
  Write(ctx, "Sponsored by " + s.info.networkName, 140, 566, 22, {1, 1, 1, 0.6f});
  if (s.format == AdFormat::AppOpen) Write(ctx, "Continue to the game after this ad", 140, 600, 22, {1, 1, 1, 0.6f});
  Badge(ctx, 20, 20, 1);

  if (s.format == AdFormat::Rewarded) {
    // With a watch time of 30 s and 12 s elapsed, 18 s are left, done is 0.4 and the bar is 240 of
    // 600 wide. A watch time of zero counts as done, which avoids dividing by it.
    double left = std::max(0.0, _settings.rewardedWatch - s.elapsed);
    float done = _settings.rewardedWatch > 0 ? static_cast<float>(1 - left / _settings.rewardedWatch) : 1;
    // Follows the flag set in AdvanceShowing rather than the clock. Rounding up keeps "1 s" on
    // screen until the time has run out.
    std::string line = s.rewardGranted ? std::string("Reward earned")
                                       : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    Write(ctx, line, 90, 22, 26, s.rewardGranted ? engine::Color{0.55f, 1, 0.55f, 1} : kWhite);
    Fill(ctx, {90, 64, 600, 10}, {1, 1, 1, 0.25f});
    Fill(ctx, {90, 64, 600 * std::clamp(done, 0.0f, 1.0f), 10}, kBadge);
    if (!s.rewardGranted) Write(ctx, "Closing now skips the reward", 710, 54, 18, {1, 1, 1, 0.7f});
  }
  // The same rectangle TakeFullscreenInput tests, so the drawn control and the one that reacts
  // match.
  engine::ClipRect close = CloseRect();
  Fill(ctx, close, {0, 0, 0, 0.55f});
  // The same wait blocks the close control, so the X appears when closing starts to work. For a
  // rewarded ad it is zero from the start.
  double wait = CloseAvailableIn();
  std::string mark = wait > 0 ? std::to_string(static_cast<int>(std::ceil(wait))) : "X";
  Label(ctx, close, mark, 34, kWhite);
}

}  // namespace services
