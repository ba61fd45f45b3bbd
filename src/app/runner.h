#pragma once
// Runs the game as the command line asks: in a window, offscreen, or headless.

#include <functional>
#include <string>

#include "app/options.h"

namespace mz {

class Engine;

// Called before every frame; returns false to end the run. The autoplay bot is one.
using FrameDriver = std::function<bool(Engine&)>;

int runGame(const Options& options);

// The frame loop without a window: every frame advances the game by 1/60 s.
int runHeadless(Engine& engine, const Options& options, const FrameDriver& driver);

// The frame loop in a window or offscreen (window_runner.cpp).
int runWindowed(Engine& engine, const Options& options, const FrameDriver& driver);

// Saves what the window shows as a PNG; empty when nothing is drawn (headless).
std::function<bool(const std::string& file)> screenshotHook();

// Set by SIGTERM, SIGINT and SIGHUP; the loops end cleanly, committing the store.
bool stopRequested();
int stopSignal();  // the signal that asked to stop, 0 for none
void installStopSignals();

}  // namespace mz
