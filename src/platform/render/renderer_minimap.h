#pragma once
// A MapView over the frame: the backdrop, then walls, path and marks clipped to the part of the
// ground shown, all added to the UI's batch beneath the canvases, so the map costs no draw call
// of its own.

#include "platform/render/renderer_view.h"

namespace mz {

class MapView;
class UiRenderer;

void drawMap(const MapView& map, const RenderView& view, UiRenderer& ui);

}  // namespace mz
