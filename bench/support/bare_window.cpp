// The bare SDL program the game's start is measured against: it opens a
// window and a renderer as the game does, presents one frame, says so on
// stderr ("stats first-frame", the line the game prints with --stats) and quits.
// With --draw the frame also holds what any game draws: a picture, scaled and
// blended over a see-through fill, so the renderer compiles the kind of
// drawing code a game needs (Mesa's software GL then takes its compiler in).
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

void DrawAPicture(SDL_Renderer* renderer) {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return;
  auto* px = static_cast<Uint32*>(picture->pixels);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) px[y * (picture->pitch / 4) + x] = (static_cast<Uint32>(x) << 24) | (y << 8) | 0xFF0000;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
  SDL_FreeSurface(picture);
  if (!texture) return;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 10, 26, 58, 51);
  SDL_RenderFillRect(renderer, nullptr);
  SDL_Rect at{100, 100, 400, 300};
  SDL_RenderCopy(renderer, texture, nullptr, &at);
  SDL_RenderFlush(renderer);
  SDL_DestroyTexture(texture);
}

}  // namespace

int main(int argc, char** argv) {
  bool draw = argc > 1 && std::strcmp(argv[1], "--draw") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 40, 60, 90, 255);
  SDL_RenderClear(renderer);
  if (draw) DrawAPicture(renderer);
  SDL_RenderPresent(renderer);
  std::fputs("stats first-frame\n", stderr);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
