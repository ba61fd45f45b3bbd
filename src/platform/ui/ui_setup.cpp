/*
 * Registers the UI components under the names and keys that scene files use, and gives scenes
 * their UiSystem. Most keys map straight to a member; bindings and screen-shape layouts have
 * readers of their own, which throw on unknown keys. Button bindings are read in two steps: the
 * names are stored first, then a deferred step turns them into a handle to the receiving
 * component.
 */
#include "platform/ui/ui_setup.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_sprites.h"
#include "platform/ui/ui_system.h"

namespace mz {
namespace {

using json = nlohmann::json;

// "onClick": [ { "target": "Canvas/Panel", "component": "Rater", "method": "RateIt" }, … ]
// Every binding is checked when the scene loads, so a misspelt operation fails the load.
void readBindings(Button& button, const json& value, LoadContext& ctx) {
  if (!value.is_array()) throw std::runtime_error("expected a list of bindings, got " + value.dump());
  // Reading replaces the bindings the button had; it does not add to them.
  button.onClick.clear();
  for (const json& entry : value) {
    if (!entry.is_object()) throw std::runtime_error("a binding must be an object, got " + entry.dump());
    for (auto& [key, v] : entry.items())
      if (key != "target" && key != "component" && key != "method")
        throw std::runtime_error("binding: unknown key '" + key + "'");
    for (const char* key : {"target", "component", "method"})
      if (!entry.contains(key)) throw std::runtime_error(std::string("binding: missing '") + key + "'");
    // The empty last member is the receiver, filled in by the deferred step below.
    button.onClick.push_back({field::toPath(entry["target"]),
                              field::toString(entry["component"]),
                              field::toString(entry["method"]),
                              {}});
  }
  // The lambda holds references to the button and the context, so both must still exist when it
  // runs. It also walks onClick as it is then, not as it was read.
  ctx.defer([&button, &ctx] {
    const Registry& registry = button.engine().registry();
    for (UiBinding& b : button.onClick) {
      Object& target = ctx.resolve(b.target, button.object());
      Component* receiver = nullptr;
      // The first component of the named type wins; a second one of the same type on that object
      // cannot be bound.
      for (const auto& c : target.components())
        if (c->typeName() == b.component) {
          receiver = c.get();
          break;
        }
      if (!receiver)
        throw std::runtime_error("object '" + target.path() + "' has no " + b.component + " component");
      // Having the component is not enough: the method must be among those registered for its
      // type, or the load fails here instead of at the click.
      const ComponentType* type = registry.find(b.component);
      if (!type || !type->methods.count(b.method))
        throw std::runtime_error(b.component + " has no operation '" + b.method + "'");
      b.receiver = receiver->handle();
    }
  });
}

// {"anchor": [0.5, 0], "sizeDelta": [400, 80]}: the rectangle fields one shape of screen gives.
ShapeLayout::Fields readShapeFields(const json& value) {
  if (!value.is_object())
    throw std::runtime_error("expected an object of rectangle fields, got " + value.dump());
  ShapeLayout::Fields f;
  // json objects iterate in key order, so "anchor" comes before "anchorMax" and "anchorMin", and
  // these override it wherever they stand in the file.
  for (auto& [key, v] : value.items()) {
    if (key == "anchorMin")
      f.anchorMin = field::toVec2(v);
    else if (key == "anchorMax")
      f.anchorMax = field::toVec2(v);
    else if (key == "anchor")
      f.anchorMin = f.anchorMax = field::toVec2(v);
    else if (key == "pivot")
      f.pivot = field::toVec2(v);
    else if (key == "anchoredPosition")
      f.anchoredPosition = field::toVec2(v);
    else if (key == "sizeDelta")
      f.sizeDelta = field::toVec2(v);
    else
      throw std::runtime_error("unknown rectangle field '" + key + "'");
  }
  return f;
}

}  // namespace

// The strings are a contract with the scene files: renaming one breaks every scene that uses it,
// and a component name is also what bindings are matched against.
void installUi(Engine& engine) {
  Registry& r = engine.registry();
  r.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("expand", &Canvas::expand)
      .field("navigable", &Canvas::navigable)
      .field("sortOrder", &Canvas::sortOrder);
  // "anchor" is a shorthand that sets both anchors to one point; a rectangle that stretches needs
  // anchorMin and anchorMax apart.
  r.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .custom("anchor", [](RectTransform& rt, const json& v,
                           LoadContext&) { rt.anchorMin = rt.anchorMax = field::toVec2(v); })
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
  // The sprite key is given the function spriteNames, not a list copied at this point.
  r.add<Image>("Image")
      .field("color", &Image::color)
      .name("sprite", &Image::sprite, spriteNames, "sprite", true)
      .field("fillAmount", &Image::fillAmount)
      .field("filled", &Image::filled)
      .field("raycastTarget", &Image::raycastTarget);
  r.add<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold);
  r.add<Button>("Button")
      .custom("onClick", readBindings)
      .field("interactable", &Button::interactable)
      .field("pressedScale", &Button::pressedScale);
  r.add<HorizontalLayoutGroup>("HorizontalLayoutGroup")
      .field("spacing", &HorizontalLayoutGroup::spacing)
      .field("paddingLeft", &HorizontalLayoutGroup::paddingLeft);
  r.add<ScrollRect>("ScrollRect")
      .field("content", &ScrollRect::content)
      .field("decelerationRate", &ScrollRect::decelerationRate)
      .field("wheelStep", &ScrollRect::wheelStep)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical);
  // Makes a reader for one of the three layouts from a pointer to member, which the inner lambda
  // copies because the parameter is gone once layoutOf returns. Assigning whole Fields also clears
  // anything set there before.
  const auto layoutOf = [](ShapeLayout::Fields ShapeLayout::*member) {
    return
        [member](ShapeLayout& layout, const json& v, LoadContext&) { layout.*member = readShapeFields(v); };
  };
  r.add<ShapeLayout>("ShapeLayout")
      .custom("portrait", layoutOf(&ShapeLayout::portrait))
      .custom("phone", layoutOf(&ShapeLayout::phone))
      .custom("phonePortrait", layoutOf(&ShapeLayout::phonePortrait));
  r.add<DragArea>("DragArea").field("content", &DragArea::content);
  r.add<OnScreenStick>("OnScreenStick");
  // Each scene that runs this setup gets a UiSystem of its own, bound to that scene.
  engine.addSceneSetup([](Scene& scene) { scene.addSystem(std::make_unique<UiSystem>(scene)); });
}

}  // namespace mz
