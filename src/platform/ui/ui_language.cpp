/*
 * Turns English text into the chosen language through gettext and keeps the results. initLanguages
 * finds the catalogs and ends in setLanguage, which points gettext at one code and empties the
 * cache. translate answers from that cache and, on a miss, asks lookUp, which tries the whole
 * text, then its separate lines, then a form with its numbers as placeholders. Everything shares
 * the one Languages object behind state(), which has no lock, so calls must stay on one thread.
 */
#include "platform/ui/ui_language.h"

#include <libintl.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#ifdef __GLIBC__
// Bumped to make gettext forget what it looked up under the previous LANGUAGE.
extern "C" int _nl_msg_cat_cntr;
#endif

namespace mz {
namespace {

constexpr const char* kDomain = "mazeroll";

struct Languages {
  std::vector<std::string> codes{"en"};
  std::string current = "en";
  std::string environment = "en";  // read once: choosing a language rewrites LANGUAGE
  std::unordered_map<std::string, std::string> cache;
};

// Built on first use, so a text asked for before initLanguages finds "en" as the current and only
// language.
Languages& state() {
  static Languages s;
  return s;
}

bool known(const std::string& code) {
  const auto& codes = state().codes;
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// "de_DE.UTF-8@euro" → "de".
std::string languageOfLocale(const std::string& locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

// Needs `codes` filled, because it returns only a known code. With LANGUAGE "fr:de_DE" and only a
// German catalog, "fr" is passed over and "de" is returned.
std::string environmentLanguage() {
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string rest = list;
    for (size_t at = 0; at <= rest.size();) {
      const size_t end = std::min(rest.find(':', at), rest.size());
      const std::string code = languageOfLocale(rest.substr(at, end - at));
      if (known(code)) return code;
      at = end + 1;
    }
  }
  // Unlike the LANGUAGE list, the first of these that is not empty decides alone: LC_ALL=fr
  // without a French catalog gives English even when LANG names German.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string code = languageOfLocale(value);
    return known(code) ? code : "en";
  }
  return "en";
}

// Puts `numbers` into the %d places of `format` in order; empty when their counts differ.
std::string withNumbers(const std::string& format, const std::vector<std::string>& numbers) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%d") == 0) {
      if (next == numbers.size()) return {};
      out += numbers[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return next == numbers.size() ? out : std::string();
}

std::string lookUp(const std::string& text);

// A text of several lines built in code (the controls list) is in no catalog as a whole: each
// line is looked up, and a line "label:  value" the catalog lacks has its label looked up.
std::string lookUpLines(const std::string& text) {
  std::string out;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    std::string shown = lookUp(line);
    if (const size_t colon = line.find(":  "); shown == line && colon != std::string::npos)
      shown = lookUp(line.substr(0, colon)) + line.substr(colon);
    out += shown + (end < text.size() ? "\n" : "");
    at = end + 1;
  }
  return out;
}

std::string lookUp(const std::string& text) {
  const char* found = dgettext(kDomain, text.c_str());
  // dgettext returns the very pointer it was given when it finds nothing, so the addresses are
  // compared, not the contents.
  if (found != text.c_str()) return found;
  // The lines handed back to lookUp hold no newline, so this recursion ends after one round.
  if (text.find('\n') != std::string::npos) return lookUpLines(text);
  std::string format;
  std::vector<std::string> numbers;
  // "Level 3 of 10" becomes "Level %d of %d" with "3" and "10" kept as strings, so leading zeros
  // survive.
  for (size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      const size_t end = std::find_if(text.begin() + i, text.end(),
                                      [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }) -
                         text.begin();
      numbers.push_back(text.substr(i, end - i));
      format += "%d";
      i = end;
    } else {
      format += text[i++];
    }
  }
  if (numbers.empty()) return text;
  found = dgettext(kDomain, format.c_str());
  if (found == format.c_str()) return text;
  const std::string filled = withNumbers(found, numbers);
  // Empty means the translation has a different count of %d; the English text is shown rather than
  // a sentence with a number lost.
  return filled.empty() ? text : filled;
}

}  // namespace

void initLanguages(const std::filesystem::path& localeDir) {
  Languages& s = state();
  s.codes = {"en"};
  std::error_code error;
  // With an error_code, a missing directory gives an empty loop instead of an exception, and
  // English remains alone.
  for (const auto& entry : std::filesystem::directory_iterator(localeDir, error)) {
    const std::string code = entry.path().filename().string();
    if (code != "en" &&
        std::filesystem::is_regular_file(entry.path() / "LC_MESSAGES" / (std::string(kDomain) + ".mo")))
      s.codes.push_back(code);
  }
  // Directory order is unspecified; sorting from the second entry keeps "en" in front.
  std::sort(s.codes.begin() + 1, s.codes.end());
  // gettext ignores LANGUAGE under the C locale, and the player's own locale need not be
  // generated on this system: C.UTF-8 is always there.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  bindtextdomain(kDomain, localeDir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // Must follow the scan, since it checks `codes`, and precede setLanguage, which overwrites
  // LANGUAGE.
  s.environment = environmentLanguage();
  setLanguage("");
}

const std::vector<std::string>& languages() { return state().codes; }

bool setLanguage(const std::string& code) {
  Languages& s = state();
  const std::string chosen = code.empty() ? s.environment : code;
  if (!known(chosen)) return false;
  s.current = chosen;
  // Ends the life of every reference translate has returned into the cache.
  s.cache.clear();
  setenv("LANGUAGE", chosen.c_str(), 1);
#ifdef __GLIBC__
  ++_nl_msg_cat_cntr;
#endif
  return true;
}

const std::string& language() { return state().current; }

std::string languageName(const std::string& code) {
  static const std::unordered_map<std::string, std::string> names{
      {"en", "English"}, {"de", "Deutsch"}, {"ru", "Русский"}};
  const auto it = names.find(code);
  return it == names.end() ? code : it->second;
}

// Returns `text` itself or a cache entry, so the reference lasts no longer than the argument or
// the next setLanguage. A miss is cached too, as the English text, and so costs one lookup per
// language.
const std::string& translate(const std::string& text) {
  Languages& s = state();
  if (s.current == "en" ||
      std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }))
    return text;
  auto it = s.cache.find(text);
  if (it == s.cache.end()) it = s.cache.emplace(text, lookUp(text)).first;
  return it->second;
}

std::string translated(const char* pattern, std::initializer_list<std::string> values) {
  const std::string text = translate(pattern);  // a copy: for English it is the argument itself
  std::string out;
  auto value = values.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    // Once the values run out, further "%s" stay as written; surplus values are dropped. An
    // inserted value is not scanned, so a "%s" inside it survives.
    if (text.compare(i, 2, "%s") == 0 && value != values.end()) {
      out += *value++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace mz
