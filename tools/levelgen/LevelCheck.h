// The level checker: whether a level template is one the game can play.
// It loads the template the way the game does (engine::Resources::LoadTemplate,
// so every component type must be registered and every picture, clip and
// material it names must exist) and then checks what the gameplay relies on:
// one slingshot with the child paths the slingshot looks up, target bottles
// where the bottle container finds them, the ground, the node names that
// attach behaviours, the props' references, the body budget and the frame.
// Needs a current engine (engine::Engine) and the game's types linked in.
#pragma once

#include <string>
#include <vector>

namespace levels {

struct LevelReport {
  std::string path;                   // resource path, "Prefabs/Level1/level_3"
  std::vector<std::string> problems;  // each "node path: what is wrong"; empty when the level is sound
  // What the level holds, for tools that play it.
  int targets = 0;
  int protectedBottles = 0;
  int bodies = 0;          // Rigidbody2D components, the ball not counted
  bool timed = false;      // it holds machinery that moves or counts on its own (the moment of a shot matters)
  bool ok() const { return problems.empty(); }
};

// Checks the level at a resource path (the file content/<path>.json).
LevelReport CheckLevel(const std::string& resourcePath);

// The resource paths of every designed level: Prefabs/Level<w>/level_<n> for
// the game's worlds and level counts.
std::vector<std::string> DesignedLevelPaths();

}  // namespace levels
