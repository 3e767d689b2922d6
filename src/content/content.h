// Registers every scene, template, rig, picture and sound of the game.
#pragma once

#include "engine/engine.h"

namespace content {

// All of the below, in order; then the host's reports are routed to the game.
void registerAll(eng::Engine& e);

// The words lines must not break inside (text/words.txt, made by tools/lexicon).
void loadWordList(const std::string& assetsDir);

void registerRigs(eng::Engine& e);         // rigs.cpp: figures and effect rigs
void registerTitleScene(eng::Engine& e);   // title_scene.cpp: "Logo", Pre/set_layer, Pre/ts_layer
void registerMapScene(eng::Engine& e);     // map_scene.cpp: "MyPlay", place and npc templates
void registerBattleScene(eng::Engine& e);  // battle_scene.cpp: "Game" and its templates

}  // namespace content
