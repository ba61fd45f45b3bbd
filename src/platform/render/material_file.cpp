/*
 * Overlays a JSON table on the material library. A key that an entry lacks leaves that property as
 * the library had it. Errors inside an entry are rethrown with the file and material in front.
 */
#include "platform/render/material_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/registry.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer_textures.h"

namespace mz {

void loadMaterials(const std::filesystem::path& file, MaterialLibrary& library) {
  std::ifstream in(file);
  if (!in) return;
  nlohmann::json table;
  try {
    table = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
  // An array must be refused here, since items() would walk it too, with "0", "1" as names.
  if (!table.is_object()) throw std::runtime_error(file.string() + ": expected an object of materials");
  for (const auto& [name, d] : table.items()) {
    // Entries apply one by one, so a throw keeps the changes already made.
    try {
      Material& m = library.get(name);
      if (d.contains("color")) m.color = field::toVec4(d["color"]);
      if (d.contains("texture")) m.texture = field::toNameOf(d["texture"], textureNames(), "texture", true);
      if (d.contains("emission")) m.emission = field::toFloat(d["emission"]);
      if (d.contains("floats"))
        for (const auto& [key, value] : d["floats"].items()) m.setFloat(key, field::toFloat(value));
    } catch (const std::exception& e) {
      throw std::runtime_error(file.string() + ": material '" + name + "': " + e.what());
    }
  }
}

}  // namespace mz
