/*
 * Fills the tip panel's text and closes the panel by destroying its object; without a "txt" child
 * the text is dropped.
 */
#include "shell/LayerTS.h"

#include "engine/assert.h"
#include "engine/engine.h"

void LayerTS::initStr(const std::string& t_str) {
    eng::GameObject* txt = gameObject().child("txt");
    JH_ASSERT(txt, "the tip panel's template has its text");
    if (!txt) return;
    if (auto* t = txt->get<eng::Text>()) t->text = t_str;
}

void LayerTS::btnTS_close() { gameObject().destroy(); }

void LayerTS::btnVideo() { gameObject().destroy(); }
