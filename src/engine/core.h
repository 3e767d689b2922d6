// Core of the engine layer: math, liveness-checked references, scene objects,
// components (behaviours), scenes, templates and pictures by resource path.
//
// Lifecycle of a component, in the order the engine calls it:
//   onEnterScene()   as it is added to its object (before awake), and again when
//                    a load carries the object into the next scene, just after
//                    onLeaveScene() for the old one;
//   awake()          when its object is made or copied (after a template or scene
//                    builder has finished wiring fields, so fields are whole);
//                    a component added outside a build awakes at the next start
//                    pass (the start of a frame or of a fixed step);
//   start()          once, before its first fixedUpdate()/update(); objects made
//                    during another object's start() are started in the same pass;
//   fixedUpdate()    every fixed step (0.02 s of scaled time), in creation order;
//   onTrigger*/onCollisionEnter  after the fixed ticks and the physics step of the
//                    same fixed step, in the order the contacts were recorded;
//   update()         every frame;
//   onDestroy()      at the flush point after destroy() was called.
// One frame (the window's loop and the driver alike; tests/engine/
// frame_order_test.cpp holds it to this):
//   1. input, before Engine::frame: window events and their button callbacks
//      (pointer, keys, pad), or the driver's command (tap, drag, report);
//   2. Engine::frame: file reads delivered -> prefs retry of a failed write ->
//      notice timer -> host update (its cards; its reports) -> frame hooks ->
//      joystick feed (the override, or released) -> start pending -> fixed
//      steps of 0.02 s (start pending, fixed ticks, physics step, contacts
//      dispatched, flush, start pending) -> update -> tweens and clips advance
//      (completion events) -> flush -> scene load if requested (the new scene's
//      start pending and flush, so its first draw shows it started) -> audio update;
//   3. draw, after Engine::frame: the window's painter (the driver: a shot).
#pragma once

#include <algorithm>  // the enlisted lists kept in creation order
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>  // align_val_t
#include <string>
#include <string_view>
#include <typeindex>  // the enlisted lists, by kind
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace eng {

// a + b held inside int: saved values can be anything, and the sum must
// never overflow into undefined behaviour.
inline int satAdd(int a, int b) {
    int64_t v = int64_t(a) + int64_t(b);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int(v);
}

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    float length() const { return std::sqrt(x * x + y * y); }
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
    bool operator==(const Vec3&) const = default;
};

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

// ---------------------------------------------------------------------------
// Liveness. Every scene object and component holds a slot in one table of
// generations; destroy() moves its slot's generation on at once, deletion
// happens later at the flush point. A Life (and so a Ref) remembers the slot
// and the generation it was made with, so from the removal on it reads dead
// for good, also once the slot serves something new: a reference to
// something removed counts as none and is never dereferenced, and no object
// needs a heap block of its own for it. Scene objects are made and removed on
// the main thread.
namespace detail {
// The generation of each slot; grown by doubling (the old arrays are kept,
// never freed).
extern uint64_t* lifeTable;
inline uint64_t lifeGeneration(uint32_t slot) { return lifeTable[slot]; }
uint32_t lifeTake();           // a free slot (its generation is the new one's)
void lifeEnd(uint32_t slot);   // the holder died: every Life of it reads dead
void lifeGive(uint32_t slot);  // the holder is gone: the slot may serve again
// Blocks for scene objects and components: freed ones are kept by size and
// handed out again, so a scene's end is no thousands of heap frees.
void* poolTake(std::size_t bytes);
void poolGive(void* p, std::size_t bytes);
}  // namespace detail

class Life {
public:
    Life() = default;  // tied to nothing: never alive
    bool alive() const { return detail::lifeGeneration(slot_) == generation_; }

private:
    friend class Tracked;
    Life(uint32_t slot, uint64_t generation) : slot_(slot), generation_(generation) {}
    uint32_t slot_ = 0;  // slot 0 is never handed out; its generation is never 0
    uint64_t generation_ = 0;
};

class Tracked {
public:
    Tracked() : slot_(detail::lifeTake()), generation_(detail::lifeGeneration(slot_)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() {
        markDead();
        detail::lifeGive(slot_);
    }
    // Asked of a thing that still exists: its own flag, no table read.
    bool alive() const { return !dead_; }
    Life life() const { return {slot_, generation_}; }

    static void* operator new(std::size_t n) { return detail::poolTake(n); }
    static void operator delete(void* p, std::size_t n) { detail::poolGive(p, n); }
    static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a); }

protected:
    void markDead() {
        if (dead_) return;
        dead_ = true;
        detail::lifeEnd(slot_);
    }

private:
    uint32_t slot_;
    bool dead_ = false;
    uint64_t generation_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->life() : Life()) {}
    T* get() const { return life_.alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // A removed target equals none and nothing else.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_ = Life();
    }

private:
    T* ptr_ = nullptr;
    Life life_;
};

// Wraps a member call so it runs only while `self` is alive; safe to hand to
// hosts, timers and other scenes' code.
template <class T, class F>
std::function<void()> guarded(T* self, F fn) {
    return [ref = Ref<T>(self), fn]() {
        if (T* p = ref.get()) fn(*p);
    };
}

namespace detail {
// One clock for every scene, so that objects a load carries over keep stamps
// that compare with the next scene's. Scene objects live on the main thread.
inline uint64_t transformClock = 1;  // 0 stands for "never" in caches
}  // namespace detail
inline uint64_t transformClock() { return detail::transformClock; }

class GameObject;
class Scene;
class Collider;
class Templates;
struct Affine;

// ---------------------------------------------------------------------------
// Component: anything attached to a scene object. Behaviours are components that
// override the hooks; drawing, physics and UI parts are components that don't.
class Component : public Tracked {
public:
    ~Component() override = default;
    GameObject& gameObject() const { return *owner_; }
    GameObject* go() const { return owner_; }
    bool enabled = true;
    bool started() const { return started_; }

    bool awoken() const { return awoken_; }

    virtual void awake() {}
    virtual void start() {}
    // The defaults do nothing and say so, so the ticks pass such a component
    // by from then on (most components are parts, not behaviours).
    virtual void update() { ticksFrame_ = false; }
    virtual void fixedUpdate() { ticksFixed_ = false; }
    // Contacts, dispatched after the physics step (Physics::step), never
    // during it. At each call this component, its object and `other` are
    // alive, even when an earlier call of the same dispatch removed something:
    // whatever was removed gets no further calls. This component is enabled,
    // and the collider that met `other` is enabled and active; so is `other`,
    // except in onTriggerExit, which still reaches the side that remains when
    // the other was just switched off or hidden (a removed collider's contacts
    // end silently). A callback need not check that it or `other` is alive,
    // and may remove either. The defaults do nothing and say so, as the ticks
    // do, so a dispatch passes such a component by from then on.
    virtual void onTriggerEnter(Collider&) { hears_ &= uint8_t(~kHearsEnter); }
    virtual void onTriggerStay(Collider&) { hears_ &= uint8_t(~kHearsStay); }
    virtual void onTriggerExit(Collider&) { hears_ &= uint8_t(~kHearsExit); }
    virtual void onCollisionEnter(Collider&) { hears_ &= uint8_t(~kHearsCollide); }
    enum : uint8_t { kHearsEnter = 1, kHearsStay = 2, kHearsExit = 4, kHearsCollide = 8 };
    // Engine internal: may the component want this contact call?
    bool hears(uint8_t call) const { return (hears_ & call) != 0; }
    virtual void onDestroy() {}

    // Scene membership. onEnterScene() runs as the component is added (before
    // awake(): its fields may not be wired yet) and again when a load carries
    // its object into the next scene; onLeaveScene() runs just before such a
    // move, while the object still belongs to the old scene. A component that
    // a service of the scene keeps track of (the physics world, a list the
    // frame loop reads) registers and unregisters itself here, so the scene
    // needs no knowledge of its type. Removal is onDestroy()'s business.
    virtual void onEnterScene(Scene&) {}
    virtual void onLeaveScene(Scene&) {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
    bool ticksFrame_ = true;
    bool ticksFixed_ = true;
    uint8_t hears_ = 0xF;
    uint64_t order_ = 0;  // creation order, the order of ticks
};
using Behaviour = Component;

// ---------------------------------------------------------------------------
// Scene object. Local transform is relative to the parent: position (x, y, z),
// rotation in degrees about the screen axis (counter-clockwise), scale (a
// negative x mirrors). World z = parent world z + local z (depth is not rotated
// or scaled). UI objects (under a Canvas) use reference pixels, origin at the
// canvas centre, +y up; world objects use scene units.
class GameObject : public Tracked {
    // What the frame reads of every object (liveness, activeness, the chain's
    // stamps, the transform) first, so that it shares the block's first lines.
    GameObject* parent_ = nullptr;
    uint64_t positionStamp_ = 0;
    uint64_t poseStamp_ = 0;
    bool active_ = true;
    bool pendingInsert_ = false;
    bool doomed_ = false;  // collected by the flush under way, deleted at its end
    float localRotation_ = 0;
    Vec3 localPosition_;
    Vec3 localScale_{1, 1, 1};

public:
    std::string tag;  // here: the battle's per-step loops compare it for every object

private:
    // The world position as last worked out, and the clock then (0: never).
    mutable uint64_t positionAt_ = 0;
    mutable Vec3 position_;
    // Sine and cosine of the last local rotation turned into a transform.
    mutable float trigRot_ = 0, trigCos_ = 1, trigSin_ = 0;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<GameObject*> children_;

public:
    std::string name;
    bool keepOnLoad = false;  // survives scene loads (with its subtree)

    // Local transform, written only through the setters so that each change
    // is stamped (see positionStamp).
    const Vec3& localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }  // degrees
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(float degrees);
    void setLocalScale(Vec3 s);

    // When this object last changed, on transformClock(): the
    // position stamp when localPosition did, the pose stamp when its rotation,
    // scale, parent or activeSelf did or it was destroyed. A write of the
    // value already held stamps nothing, so "unchanged since the clock read
    // C" is stamp <= C, and a cached result derived from the transforms
    // need not be worked out again.
    uint64_t positionStamp() const { return positionStamp_; }
    uint64_t poseStamp() const { return poseStamp_; }
    // The newest stamp that can move or reshape something held by this
    // object: the pose stamps of it and every ancestor (so also any of them
    // hidden, shown, reparented or removed), and the position stamps of those
    // below `positionsUpTo` (an ancestor or self; its own position and those
    // above it left out; none: every one counted).
    uint64_t chainStamp(const GameObject* positionsUpTo = nullptr) const;

    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return active_; }
    void setActive(bool a);
    // Alive, and this object and every ancestor active.
    bool activeInHierarchy() const;

    GameObject* parent() const { return parent_; }
    // Children in order. Objects destroyed this frame stay listed (dead) until
    // the flush; objects made this frame are listed from the flush on.
    const std::vector<GameObject*>& children() const { return children_; }
    // Direct child by name (first match, active or not, alive only).
    GameObject* child(std::string_view name) const;
    // Path of direct-child names separated by '/', e.g. "get_layer/txt_info".
    GameObject* find(std::string_view path) const;
    // Depth-first search of the whole subtree by name (not including self).
    GameObject* findDeep(std::string_view name) const;
    // Reparent. keepWorld=false keeps the local transform (so the computed
    // position becomes the position relative to the new parent).
    void setParent(GameObject* newParent, bool keepWorld = false);

    // World-space transform.
    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;  // degrees, world
    Vec3 lossyScale() const;
    // Map a local point of this object into world space and back.
    Vec2 localToWorld(Vec2 p) const;
    Vec2 worldToLocal(Vec2 p) const;
    Affine localAffine() const;  // engine internal (core.cpp)

    // Depth-first walk of self then descendants in child order; skips dead
    // objects, and inactive ones (with their subtree) unless includeInactive.
    void walk(const std::function<void(GameObject&)>& fn, bool includeInactive = false);

    template <class T, class... A>
    T* add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren(bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Remove this object and its subtree at the next flush (refs go none now).
    void destroy();

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    uint64_t stampNow();
};

template <class T>
T* GameObject::getInChildren(bool includeInactive) const {
    if (auto* t = get<T>()) return t;
    for (GameObject* ch : children_) {
        if (!ch->alive() || (!includeInactive && !ch->activeSelf())) continue;
        if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

class Physics;

// ---------------------------------------------------------------------------
// The loaded scene: owns its objects (flat), its roots and its physics world.
// It reads templates from the registry it is given (none: every instantiate
// finds nothing), so it can be made and run without an engine.
class Scene {
public:
    explicit Scene(std::string name, const Templates* templates = nullptr);
    ~Scene();
    const std::string& name() const { return name_; }

    // Make an empty object. With a parent it is placed under it (local
    // transform identity); it joins the parent's child list at the next flush
    // unless the scene is still being built.
    GameObject* create(std::string name, GameObject* parent = nullptr);
    // Copy a registered template. Returns nullptr and logs one line when the
    // path finds nothing. The copy is named after the path's last segment,
    // placed under `parent` (or a root) with localPosition = pos and rotation.
    GameObject* instantiate(std::string_view templatePath, GameObject* parent, Vec3 pos, float rotationDeg = 0);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Look-ups see every alive object, also those made since the last flush
    // that no child list shows yet (child(), find() and walk() do not).
    // Why new objects wait for the flush at all: listed at once, they would
    // join walks and ticks already under way, and a behaviour would meet an
    // object its maker has not finished wiring. So the pending list stays,
    // and the look-ups hide it instead of every caller keeping its own.
    // First alive object with this name anywhere (hierarchy order, then the
    // ones not yet flushed, in the order they were made).
    GameObject* findObject(std::string_view name) const;
    // Every alive object with this tag, in the same order; with `under`, only
    // those below it. Inactive ones (or below an inactive one) only when
    // includeInactive.
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag, const GameObject* under = nullptr,
                                                bool includeInactive = false) const;
    Physics& physics() { return *physics_; }

    // Engine internals, used by the frame loop and tests.
    void startPending();  // start() everything not yet started
    void fixedTick();     // fixedUpdate() on started, enabled, active
    void frameTick();     // update()
    // Insert pending, delete destroyed: raw pointers to what was destroyed go
    // stale here (Refs read none from destroy() on).
    void flush();
    void insertPending();  // list what was made so far (no removals)
    void forEachComponent(const std::function<void(Component&)>& fn);
    // Lists of one kind of component, so the frame loop need not search every
    // component for them (skeletons, joysticks). A kind enlists its members
    // from onEnterScene() and delists them from onLeaveScene(); a list keeps
    // creation order, and removed members drop out at the flush.
    template <class T>
    void enlist(T* c);
    template <class T>
    void delist(T* c);
    template <class T>
    const std::vector<T*>& enlisted() const;
    void beginBuild() { ++building_; }
    void endBuild();  // awakes what was queued while building
    size_t objectCount() const { return objects_.size(); }
    // Counts changes to objects' transforms (GameObject::positionStamp).
    uint64_t transformClock() const { return eng::transformClock(); }
    // Move kept objects into another scene (at a load), each component
    // leaving this scene and entering that one (onLeaveScene/onEnterScene).
    void transferKept(Scene& to);

private:
    friend class GameObject;
    struct ListBase {
        virtual ~ListBase() = default;
        virtual void dropDead() = 0;
    };
    template <class T>
    struct List : ListBase {
        std::vector<T*> items;
        void dropDead() override {
            std::erase_if(items, [](T* c) { return !c->alive(); });
        }
    };
    template <class T>
    List<T>* listOf() const;
    void registerComponent(Component* c);
    void queueDestroy(GameObject* o);
    template <class Call>
    void tickEach(std::vector<Component*>& list, bool Component::*ticks, Call call);
    static void collectTagged(GameObject* o, std::string_view tag, bool includeInactive, std::vector<GameObject*>& out);
    std::string name_;
    const Templates* templates_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> pendingInsert_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> components_;  // creation order (alive ones)
    std::vector<Component*> unstarted_;   // the same order, not yet started
    // Those that may still have a fixedUpdate() / update(), the same order:
    // the ticks walk only these, not every part of every object.
    std::vector<Component*> fixedTickers_, frameTickers_;
    mutable std::unordered_map<std::type_index, std::unique_ptr<ListBase>> lists_;
    std::unique_ptr<Physics> physics_;
    int building_ = 0;
    uint64_t nextOrder_ = 1;
};

inline uint64_t GameObject::stampNow() { return ++detail::transformClock; }

inline void GameObject::setLocalPosition(Vec3 p) {
    if (p == localPosition_) return;  // NaN is never equal: it always stamps
    localPosition_ = p;
    positionStamp_ = stampNow();
}

inline void GameObject::setLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    poseStamp_ = stampNow();
}

inline void GameObject::setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    poseStamp_ = stampNow();
}

inline void GameObject::setActive(bool a) {
    if (a == active_) return;
    active_ = a;
    poseStamp_ = stampNow();
}

template <class T>
Scene::List<T>* Scene::listOf() const {
    std::unique_ptr<ListBase>& l = lists_[std::type_index(typeid(T))];
    if (!l) l = std::make_unique<List<T>>();
    return static_cast<List<T>*>(l.get());
}

template <class T>
void Scene::enlist(T* c) {
    // In creation order: a member carried in by a load may be older than the
    // ones already here.
    std::vector<T*>& v = listOf<T>()->items;
    const uint64_t order = static_cast<Component*>(c)->order_;
    v.insert(std::upper_bound(v.begin(), v.end(), order,
                              [](uint64_t o, T* x) { return o < static_cast<Component*>(x)->order_; }),
             c);
}

template <class T>
void Scene::delist(T* c) {
    std::erase(listOf<T>()->items, c);
}

template <class T>
const std::vector<T*>& Scene::enlisted() const {
    return listOf<T>()->items;
}

// ---------------------------------------------------------------------------
// Registries filled by the content layer.
using TemplateBuilder = std::function<void(GameObject& root)>;
using SceneBuilder = std::function<void(Scene& scene)>;

class Templates {
public:
    void add(std::string path, TemplateBuilder b);
    const TemplateBuilder* find(std::string_view path) const;
    std::vector<std::string> paths() const;

private:
    std::unordered_map<std::string, TemplateBuilder> map_;
};

// Pictures by resource path ("app/btn_on", "item3"): a path maps to a PNG file
// under the assets pictures folder (registered by scanning it) or to one added
// by hand.
class Pictures {
public:
    void scan(const std::string& picturesDir);  // every *.png, path = relative name without .png
    void add(std::string path, std::string file);
    bool has(std::string_view path) const;
    // The file of a path; nullptr when it finds nothing, said in one log
    // line per path for the engine's life, however many renderers ask.
    const std::string* file(std::string_view path) const;
    std::vector<std::string> paths() const;

private:
    std::unordered_map<std::string, std::string> map_;
    mutable std::unordered_map<std::string, bool> told_;  // paths whose miss was logged
};

class SceneRegistry {
public:
    void add(std::string name, SceneBuilder b);
    bool has(std::string_view name) const;
    const SceneBuilder* find(std::string_view name) const;

private:
    std::unordered_map<std::string, SceneBuilder> map_;
};

}  // namespace eng
