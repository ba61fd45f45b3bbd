#pragma once
// Files and folders under shared places (the temporary folder, a folder the player named) that
// nobody else can have made first: a new folder only this user may enter, a file that is new,
// so a name another local user planted (a folder, a symbolic link, a file) is never written
// through.

#include <filesystem>
#include <string>

namespace mz {

// A fresh folder TMPDIR/PREFIX-XXXXXX of mode 700 (mkdtemp); empty with `error` set when none
// can be made.
std::filesystem::path makePrivateFolder(const std::string& prefix, std::string& error);

// Opens PATH for writing only when it does not exist yet (O_CREAT|O_EXCL|O_NOFOLLOW, close on
// exec); the descriptor, or -1 with errno set.
int createNewFile(const std::filesystem::path& path, int mode = 0600);

// Writes TEXT to a new file FILE.part and renames it over FILE, so a crash leaves either the old
// file or the whole new one; the new file gets MODE less the umask.
// Empty when written, else why not.
std::string replaceFile(const std::filesystem::path& file, const std::string& text, int mode = 0666);

}  // namespace mz
