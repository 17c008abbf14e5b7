#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"

// Files and folders by OS path. Everything the game writes (settings, save slots, screenshots)
// lives below the user data folder; resource paths go through ResourceLoader instead.
namespace engine::fs {

bool file_exists(std::string_view path);
bool dir_exists(std::string_view path);
// Creates the folder and every missing parent. OK when it already exists.
Error make_dir_recursive(std::string_view path);

// Whole-file read, bytes as they are. ERR_FILE_NOT_FOUND when missing.
Error read_file(std::string_view path, std::string& out);

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
// content, never a torn file: a temporary file in the same folder is written, flushed to disk,
// renamed over the target, and the folder entry is flushed too. A missing folder is made first.
// On any failure the old file is left untouched, the temporary is removed and an error is
// returned.
Error write_file_atomic(std::string_view path, std::string_view bytes);

// Removes a file (not a folder). ERR_FILE_NOT_FOUND when there is none.
Error remove_file(std::string_view path);

// Names of the entries of a folder (files and folders, without "." and ".."), sorted by
// character codes.
Error list_dir(std::string_view path, std::vector<std::string>& out);

// The folder for the player's files: `$XDG_DATA_HOME/vessa`, else `~/.local/share/vessa`,
// unless set_user_data_dir() chose another one (the `--user-dir` option, tests).
// The folder is not created here.
std::string user_data_dir();
// An empty text goes back to the default folder. The new folder counts as writable until
// open_user_data_dir() finds otherwise.
void set_user_data_dir(std::string_view dir);

// Makes the user data folder (with its parents) and checks that files can be made in it. When
// they cannot, `reason` says why in words a player understands ("is a file, not a folder",
// "is read-only (Permission denied)"), and from then on every write and folder creation below
// the folder fails at once with ERR_UNAUTHORIZED and no log line of its own: the caller has
// said once that nothing is kept.
Error open_user_data_dir(std::string* reason = nullptr);
// False after open_user_data_dir() found the folder unusable.
bool is_user_data_writable();

}  // namespace engine::fs
