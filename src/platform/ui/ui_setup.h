#pragma once
// What the ui room adds to an engine: canvas, rectangles, images, texts, buttons, strips and the UI system
// every scene runs.

namespace mz {

class Engine;

void installUi(Engine& engine);

}  // namespace mz
