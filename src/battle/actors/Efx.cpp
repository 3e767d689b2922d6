/*
 * Plays the requested clip once and listens for its completion to decide whether the object goes.
 */
#include "battle/actors/Efx.h"
#include "engine/assert.h"

void Efx::awake() { efx_index = 0; }

void Efx::initEfx(const std::string& t_str, int index) {
    efx_index = index;
    JH_ASSERT(sp_efx, "an effect's template wires its skeleton");
    if (!sp_efx) return;
    sp_efx->play(t_str, true);
    eng::Ref<Efx> self(this);
    sp_efx->addCompleteListener(this, [self](const std::string& clip) {
        if (Efx* e = self.get()) e->EventHandler("complete", clip);
    });
}

void Efx::EventHandler(const std::string&, const std::string& clip) {
    // An effect started with another clip name outlives its animation, so something else must
    // remove it.
    if (clip == "hit_efx" || clip == "dead_efx") gameObject().destroy();
}
