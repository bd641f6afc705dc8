// The attribution tokens of our own milestone events: 12 lower-case letters
// and digits per key, derived from the key alone, all different.
#pragma once

#include <string>
#include <vector>

namespace tokengen {

// The token of every key, in order; a token that repeats an earlier one is
// drawn again from the key's stream, so the tokens of one list never collide.
std::vector<std::string> TokensFor(const std::vector<std::string>& keys);
// The token file: key line, token line, ..., each ended by a line feed.
std::string TokenFile(const std::vector<std::string>& keys);

}  // namespace tokengen
