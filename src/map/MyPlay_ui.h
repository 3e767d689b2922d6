// Small helpers the map controller uses on its scene objects. Every one of
// them accepts a missing object and does nothing with it.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/ui.h"

namespace mapui {

inline void show(eng::GameObject* o, bool v) {
    if (o) o->setActive(v);
}
inline void show(const eng::Ref<eng::GameObject>& o, bool v) { show(o.get(), v); }
template <class C>
inline void show(const eng::Ref<C>& c, bool v) {
    if (C* p = c.get()) p->gameObject().setActive(v);
}

// Lays a text out inside `maxWidth` in as few lines as it needs there, but
// with lines of about equal length (a lone character on the last line reads
// badly), by narrowing the text's wrap width.
void fitLabel(eng::Text& t, float maxWidth);

inline void setText(eng::GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->get<eng::Text>()) t->text = s;
}
inline void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    eng::Text* p = t.get();
    if (!p) return;
    p->text = s;
    // A text written on its own sheet (the info text) fills it, clear of its rim.
    if (auto* sheet = p->gameObject().get<eng::Image>()) p->size.x = sheet->size.x - 100;
}
// The label of a button: its child text "txt", fitted to the button.
inline void setLabel(const eng::Ref<eng::GameObject>& btn, const std::string& s) {
    eng::GameObject* b = btn.get();
    if (!b) return;
    eng::GameObject* o = b->child("txt");
    eng::Text* t = o ? o->get<eng::Text>() : nullptr;
    if (!t) return;
    t->text = s;
    // Clear of the button picture's rim on both sides.
    if (auto* button = b->get<eng::Button>()) fitLabel(*t, button->size.x - 60);
}
// The scene a button's click loads (empty: none), decoded ahead while it is held.
inline void leadTo(const eng::Ref<eng::GameObject>& btn, const std::string& scene) {
    if (eng::GameObject* b = btn.get())
        if (auto* button = b->get<eng::Button>()) button->leadsTo = scene;
}
// A named object anywhere below `root`.
inline eng::GameObject* part(const eng::Ref<eng::GameObject>& root, const std::string& name) {
    eng::GameObject* r = root.get();
    return r ? r->findDeep(name) : nullptr;
}

}  // namespace mapui
