/*
 * Turns bindings into text and back, and moves them between the settings store and the live table
 * in Controls. Loading parses one entry per action and saving writes every action, changed or not.
 * Rebinding edits the live table alone, so saveBindings has to follow for a change to last, and
 * Controls::apply for the steering axes to follow it.
 */
#include "control/bindings_store.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

constexpr auto kActions = static_cast<size_t>(Action::Count);

std::string storeKey(Action a) { return std::string("settings.keys.") + Controls::id(a); }

// Empty text succeeds with no items, so an action may have no keys. At the first unknown name it
// returns false, leaving the items read so far in `out`; the caller must then drop them.
template <class T, class FromName>
bool readList(std::string_view text, std::vector<T>& out, FromName fromName) {
  while (!text.empty()) {
    // Without a comma this is npos, and substr then takes all the remaining text as the last item.
    const size_t comma = text.find(',');
    const auto item = fromName(text.substr(0, comma));
    if (!item) return false;
    out.push_back(*item);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

template <class T, class Name>
std::string joined(const std::vector<T>& items, Name name, const char* separator) {
  std::string s;
  for (const T& item : items) s += (s.empty() ? "" : separator) + std::string(name(item));
  return s;
}

template <class T>
bool takeFrom(std::vector<T>& items, T item) {
  const auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return false;
  items.erase(it);
  return true;
}

}  // namespace

std::string bindingText(const Binding& b) {
  return joined(b.keys, keyName, ",") + "|" + joined(b.pads, padButtonName, ",");
}

// The bar is required even when one side is empty: "W,Up|" reads as two keys and no pad buttons.
// One bad name on either side rejects the whole binding.
std::optional<Binding> bindingFromText(std::string_view text) {
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  Binding b;
  if (!readList(text.substr(0, bar), b.keys, keyFromName)) return std::nullopt;
  if (!readList(text.substr(bar + 1), b.pads, padButtonFromName)) return std::nullopt;
  return b;
}

std::string bindingLabel(const Binding& b) {
  const std::string keys = joined(b.keys, keyName, ", ");
  const std::string pads = joined(
      b.pads, [](PadButton p) { return std::string("Pad ") + padButtonName(p); }, ", ");
  if (keys.empty() && pads.empty()) return "(none)";
  return keys.empty() ? pads : pads.empty() ? keys : keys + " / " + pads;
}

void loadBindings(const SettingsStore& store, Log& log) {
  for (size_t i = 0; i < kActions; ++i) {
    const auto a = static_cast<Action>(i);
    // An action with no stored entry keeps the binding it has now.
    if (!store.hasKey(storeKey(a))) continue;
    const std::string text = store.getString(storeKey(a), "");
    if (const auto b = bindingFromText(text))
      Controls::setBinding(a, *b);
    else
      log.error("settings: bad stored value for " + storeKey(a) + " (" + text + "), using the default");
  }
}

void saveBindings(SettingsStore& store) {
  for (size_t i = 0; i < kActions; ++i) {
    const auto a = static_cast<Action>(i);
    store.setString(storeKey(a), bindingText(Controls::binding(a)));
  }
}

namespace {

// Binds `input` (a key or a pad button, held in `list` of each Binding) to `a` alone, taking it
// from whichever action had it; returns that action.
template <typename T>
std::optional<Action> bindOnly(Action a, T input, std::vector<T> Binding::*list) {
  std::optional<Action> lost;
  for (size_t i = 0; i < kActions; ++i) {
    const auto other = static_cast<Action>(i);
    if (other == a) continue;
    // Works on a copy, so the live binding changes only through setBinding and only if the input
    // was found.
    Binding b = Controls::binding(other);
    if (takeFrom(b.*list, input)) {
      Controls::setBinding(other, b);
      lost = other;
    }
  }
  Binding mine = Controls::binding(a);
  // Replaces this list but keeps the other: binding K to an action with "W,Up|DpadUp" leaves
  // "K|DpadUp".
  mine.*list = {input};
  Controls::setBinding(a, mine);
  return lost;
}

}  // namespace

std::optional<Action> bindKey(Action a, Key k) { return bindOnly(a, k, &Binding::keys); }

std::optional<Action> bindPad(Action a, PadButton p) { return bindOnly(a, p, &Binding::pads); }

}  // namespace mz
