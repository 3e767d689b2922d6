// Registers every scene, template, rig, picture and sound of the game.
#pragma once

#include "engine/core.h"

namespace eng {
class Engine;
struct EngineOptions;
}  // namespace eng

namespace content {

// What the game is to the system: its name (the user's data folder, the
// window class), its window's title and its save format. The program and the
// game's test fixtures start their engines with these.
void identify(eng::EngineOptions& o);

// All of the below, in order; then the host's reports are routed to the game.
void registerAll(eng::Engine& e);

// A new start of the program: a new progress (shell::newProgress: the
// title's store, the hero's silver and attributes), and every other
// class-level state back to its first-use value: the map's tables, the
// battle's class-level state, the title bridge's video index and the
// keep-first registry. For tests, benchmarks and tools that run the game
// more than once in one process.
void resetClassState();

// The back key (Esc): presses the close button of the topmost panel, if a
// press can reach one; false when there is none to close.
bool closeTopPanel(eng::Engine& e);

// The words lines must not break inside (text/words.txt, made by tools/lexicon).
void loadWordList(const std::string& assetsDir);

void registerRigs(eng::Engine& e);         // rigs.cpp: figures and effect rigs
void registerTitleScene(eng::Engine& e);   // title_scene.cpp: "Logo", Pre/set_layer, Pre/ts_layer
void registerKeysPanel(eng::Engine& e);    // keys_panel.cpp: Pre/keys_layer
void registerMapScene(eng::Engine& e);     // map_scene.cpp: "MyPlay", place and npc templates
void registerBattleScene(eng::Engine& e);  // battle_scene.cpp: "Game" and its templates

}  // namespace content
