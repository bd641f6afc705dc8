// Replacing a file whole: the bytes go to a temporary file of this process
// beside it ("NAME.tmpPID"), which is then renamed over it, so a reader sees
// the old file or the new one and never half of one. A writer killed between
// the two leaves its temporary file behind; the next writer removes those of
// processes that no longer run.
#pragma once

#include <string>

namespace engine {

// The temporary name for path in this process, once leftovers of dead
// writers of path are removed.
std::string TempFileBeside(const std::string& path);
// Renames temp over path (removing temp when that fails); false, with the reason in error.
bool MoveIntoPlace(const std::string& temp, const std::string& path, std::string& error);
// Writes bytes as path's new contents; false, with the reason in error.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace engine
