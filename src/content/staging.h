// How an encounter is staged on the map: the pose a character's text
// describes and the props beside it, for each character's variant and for the
// grove's and the cave's scenes. The event tables keep their columns; this
// table says what the picture shows.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace content {

// Poses: "stand", "sit" (cross-legged on the ground), "lie" (stretched out on
// the road), "high" (standing up on a treetop), "back" (standing, the hands
// clasped behind the back), "carry" (standing, the hand that holds the
// character's own things holding the prop instead).
struct Staging {
    int npc;      // 1..10
    int variant;  // 0..4, the row group of the character's table
    std::string pose;
    std::vector<std::string> props;
};

struct SceneStaging {
    int place;  // 1 the bamboo grove, 2 the cave
    int scene;  // 0..9, the situation of the place's table
    std::vector<std::string> props;
    eng::Vec2 at;  // where the props stand, from the place picture's centre (700 x 700)
};

// A prop is either a part of the posed figure's rig (the character's own
// weapon re-posed: a blade across the knees, a bowl on the head; or a thing
// carried in its place: a bird cage) or a
// picture laid beside it, behind or in front of the figure.
struct Prop {
    std::string name;
    std::string picture;  // empty: a part of the rig of that name
    eng::Vec2 pos;        // from the figure's origin (the middle of its body), in the map's pixels
    eng::Vec2 size;
    bool behind = false;
};

const std::vector<Staging>& npcStagings();
const std::vector<SceneStaging>& sceneStagings();
const std::vector<Prop>& props();
// The entry for one variant; a standing figure with nothing when none is listed.
const Staging& stagingFor(int npc, int variant);
const Prop* findProp(const std::string& name);
// The rig that shows a character in a pose: npc<k>, or npc<k>_<pose> for a
// pose the standing rig cannot take.
std::string poseRig(int npc, const std::string& pose);
// How far a pose lifts the figure (a treetop), in the map's pixels.
float poseLift(const std::string& pose);

}  // namespace content
