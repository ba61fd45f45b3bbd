#pragma once
// The language the player reads. Every text in the game, from scene files and from code, keeps
// its English text (the gettext msgid); the UI renderer looks each one up when it draws it, so
// a change of language shows on the next frame everywhere.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/text_mark.h"

namespace mz {

// Finds the catalogs under `localeDir` (LANG/LC_MESSAGES/mazeroll.mo) and takes the first
// language the environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that has one; English
// otherwise. Until it is called every text stays English.
void initLanguages(const std::filesystem::path& localeDir);

// "en" and the codes with a catalog, English first.
const std::vector<std::string>& languages();

// Switches to `code` ("en", "de", "ru"; "" for the environment's choice). False, changing
// nothing, for a code without a catalog.
bool setLanguage(const std::string& code);
const std::string& language();
// What a language calls itself ("Deutsch" for "de"), for a settings screen; the code when unknown.
std::string languageName(const std::string& code);

// The text in the current language. A text the catalog lacks is looked up once more with
// each run of digits as %d ("Score: 12" → "Score: %d") and the numbers put back; a text it
// still lacks stays as it is. Cached until the language changes.
const std::string& translate(const std::string& text);

// A text built in code: `pattern` (marked with N_) in the current language, each "%s" in it
// replaced by the next of `values`. Built once, it keeps the language it was built in.
std::string translated(const char* pattern, std::initializer_list<std::string> values = {});

}  // namespace mz
