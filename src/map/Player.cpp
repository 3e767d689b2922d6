/*
 * Switches the figure's animation, doing nothing when there is no figure.
 */
#include "map/Player.h"

void Player::spMove() {
    if (eng::Skeleton* s = sp_efx.get()) s->play("xz", false);
}

void Player::spStay() {
    if (eng::Skeleton* s = sp_efx.get()) s->play("dj", false);
}
