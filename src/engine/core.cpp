// Scene tree, component lifecycle and the registries of templates, pictures
// and scenes. The order of the lifecycle is documented at the top of core.h.
#include "engine/core.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include "engine/physics.h"
#include "engine/platform.h"

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

// ---------------------------------------------------------------------------
// Liveness slots and object blocks

namespace detail {

namespace {
constexpr uint32_t kFirstLives = 4096;
// Slot 0 is the none every default Life points at: generation 1, never 0.
uint64_t firstLives[kFirstLives] = {1};
uint32_t livesSize = kFirstLives;
uint32_t lifeFresh = 1;  // slots below this were handed out at least once
// The free slots; never destroyed, so objects that outlive static
// destruction can still hand theirs back.
std::vector<uint32_t>& freeLives() {
    static auto* v = new std::vector<uint32_t>();
    return *v;
}
}  // namespace

uint64_t* lifeTable = firstLives;

uint32_t lifeTake() {
    std::vector<uint32_t>& free = freeLives();
    if (!free.empty()) {
        uint32_t s = free.back();
        free.pop_back();
        return s;
    }
    if (lifeFresh == livesSize) {
        if (livesSize >= (1u << 30)) {
            log("core: more than " + std::to_string(livesSize) + " scene objects and components alive at once");
            std::abort();
        }
        // The old table stays allocated: nothing reading it ever meets freed memory.
        auto* grown = new uint64_t[size_t(livesSize) * 2]();
        std::copy(lifeTable, lifeTable + livesSize, grown);
        lifeTable = grown;
        livesSize *= 2;
    }
    return lifeFresh++;
}

void lifeEnd(uint32_t slot) { ++lifeTable[slot]; }

void lifeGive(uint32_t slot) { freeLives().push_back(slot); }

// Sanitizers see every block on its own (a use after free must show).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define JH_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define JH_POOL_OFF 1
#endif
#endif

#ifndef JH_POOL_OFF
namespace {
constexpr std::size_t kPoolStep = 16;         // size classes 16, 32, ... bytes
constexpr std::size_t kPoolLargest = 1024;    // larger blocks go to the heap
constexpr std::size_t kPoolSlab = 64 * 1024;  // blocks are cut from slabs this big
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* poolFree[kPoolLargest / kPoolStep + 1];
char* slabAt = nullptr;  // the uncut rest of the newest slab
char* slabEnd = nullptr;
// Blocks of a line or more start on a line and take whole lines: the fields
// the frame reads of every object and component (its liveness, owner, flags)
// then sit in its first line instead of straddling two.
constexpr std::size_t kLine = 64;
// The class of each size in steps, looked up: a scene's end frees tens of
// thousands of blocks.
constexpr auto kPoolClass = [] {
    std::array<uint8_t, kPoolLargest / kPoolStep + 1> t{};
    for (std::size_t k = 0; k < t.size(); ++k)
        t[k] = uint8_t(k * kPoolStep >= kLine ? (k * kPoolStep + kLine - 1) / kLine * (kLine / kPoolStep) : k);
    return t;
}();
std::size_t poolClass(std::size_t bytes) { return kPoolClass[(bytes + kPoolStep - 1) / kPoolStep]; }
// Hands [at, end) to the free lists: an unaligned head as one small block,
// then whole lines, then the small rest.
void poolGiveSpare(char* at, std::size_t k) {
    auto* b = reinterpret_cast<FreeBlock*>(at);
    b->next = poolFree[k];
    poolFree[k] = b;
}
void poolSpare(char* at, char* end) {
    const std::size_t head = (kLine - reinterpret_cast<std::uintptr_t>(at) % kLine) % kLine;
    if (head && head <= std::size_t(end - at)) {
        poolGiveSpare(at, head / kPoolStep);
        at += head;
    }
    while (std::size_t(end - at) >= kLine) {
        const std::size_t lines = std::min(std::size_t(end - at) / kLine, kPoolLargest / kLine);
        poolGiveSpare(at, lines * kLine / kPoolStep);
        at += lines * kLine;
    }
    if (std::size_t(end - at) >= kPoolStep) poolGiveSpare(at, std::size_t(end - at) / kPoolStep);
}
}  // namespace
#endif

void* poolTake(std::size_t bytes) {
#ifdef JH_POOL_OFF
    return ::operator new(bytes);
#else
    if (bytes == 0 || bytes > kPoolLargest) return ::operator new(bytes);
    const std::size_t k = poolClass(bytes);
    if (FreeBlock* b = poolFree[k]) {
        poolFree[k] = b->next;
        return b;
    }
    const std::size_t size = k * kPoolStep;
    if (size >= kLine) {
        // Up to the next line; what is skipped serves the small sizes.
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(slabAt) + kLine - 1) & ~(kLine - 1));
        if (aligned <= slabEnd) {
            poolSpare(slabAt, aligned);
            slabAt = aligned;
        }
    }
    if (!slabAt || std::size_t(slabEnd - slabAt) < size) {
        // What is left of the old slab serves as blocks of the smaller sizes.
        if (slabAt) poolSpare(slabAt, slabEnd);
        // Slabs stay for the program's life, as the blocks cut from them.
        slabAt = static_cast<char*>(::operator new(kPoolSlab, std::align_val_t(kLine)));
        slabEnd = slabAt + kPoolSlab;
    }
    void* p = slabAt;
    slabAt += size;
    return p;
#endif
}

void poolGive(void* p, std::size_t bytes) {
    if (!p) return;
#ifdef JH_POOL_OFF
    ::operator delete(p);
#else
    if (bytes == 0 || bytes > kPoolLargest) return ::operator delete(p);
    auto* b = static_cast<FreeBlock*>(p);
    const std::size_t k = poolClass(bytes);
    b->next = poolFree[k];
    poolFree[k] = b;
#endif
}

}  // namespace detail

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    bool inverse(Affine& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-20f) return false;
        float id = 1.0f / det;
        out.a = d * id;
        out.b = -b * id;
        out.c = -c * id;
        out.d = a * id;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

// Most objects are not turned, and a turned one keeps its angle for many
// transforms: the sine and cosine are worked out once per angle.
Affine GameObject::localAffine() const {
    const GameObject& o = *this;
    float r = o.localRotation_ * kDegToRad;
    float cs = 1, sn = r;  // exact for 0 and -0
    if (r != 0) {
        if (!(localRotation_ == trigRot_)) {
            trigRot_ = localRotation_;
            trigCos_ = std::cos(r);
            trigSin_ = std::sin(r);
        }
        cs = trigCos_;
        sn = trigSin_;
    }
    Affine m;
    m.a = cs * o.localScale_.x;
    m.b = sn * o.localScale_.x;
    m.c = -sn * o.localScale_.y;
    m.d = cs * o.localScale_.y;
    m.tx = o.localPosition_.x;
    m.ty = o.localPosition_.y;
    return m;
}

namespace {
Affine worldAffine(const GameObject& o) {
    Affine m = o.localAffine();
    for (const GameObject* p = o.parent(); p; p = p->parent()) m = p->localAffine() * m;
    return m;
}
}  // namespace

// ---------------------------------------------------------------------------
// GameObject

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->alive() || !o->active_) return false;
    return true;
}

GameObject* GameObject::child(std::string_view n) const {
    for (GameObject* c : children_)
        if (c->alive() && c->name == n) return c;
    return nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const GameObject* cur = this;
    size_t pos = 0;
    while (cur) {
        size_t slash = path.find('/', pos);
        std::string_view seg = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (seg.empty()) return nullptr;
        cur = cur->child(seg);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::findDeep(std::string_view n) const {
    for (GameObject* c : children_) {
        if (!c->alive()) continue;
        if (c->name == n) return c;
        if (GameObject* f = c->findDeep(n)) return f;
    }
    return nullptr;
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    // A removed object stays where it is, so it leaves with its old subtree.
    if (!alive() || newParent == parent_) return;
    // Refuse cycles: the new parent must not be this object or one below it.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            log("setParent: '" + name + "' cannot be placed under its own descendant");
            return;
        }
    if (newParent && newParent->scene_ != scene_) {
        log("setParent: '" + name + "' and its new parent belong to different scenes");
        return;
    }
    Vec3 worldPos;
    float worldRot = 0;
    Vec3 worldScale;
    if (keepWorld) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    if (!pendingInsert_) {
        auto& from = parent_ ? parent_->children_ : scene_->roots_;
        from.erase(std::remove(from.begin(), from.end(), this), from.end());
        auto& to = newParent ? newParent->children_ : scene_->roots_;
        to.push_back(this);
    }
    parent_ = newParent;
    poseStamp_ = stampNow();
    if (newParent && !newParent->alive() && alive()) destroy();
    if (keepWorld) {
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        setLocalRotation(worldRot - (newParent ? newParent->rotation() : 0.0f));
        setLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
        setPosition(worldPos);
    }
}

Vec3 GameObject::position() const {
    // Worked out again only when something on the chain changed since: many
    // read a standing object's position every step.
    if (positionAt_ != 0 && chainStamp() <= positionAt_) return position_;
    Affine m = worldAffine(*this);
    float z = 0;
    for (const GameObject* o = this; o; o = o->parent_) z += o->localPosition_.z;
    position_ = {m.tx, m.ty, z};
    positionAt_ = transformClock();
    return position_;
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    Vec2 l = parent_->worldToLocal(world.xy());
    setLocalPosition({l.x, l.y, world.z - parent_->position().z});
}

float GameObject::rotation() const {
    float r = 0;
    for (const GameObject* o = this; o; o = o->parent_) r += o->localRotation_;
    return r;
}

Vec3 GameObject::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const GameObject* o = this; o; o = o->parent_)
        s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

uint64_t GameObject::chainStamp(const GameObject* positionsUpTo) const {
    uint64_t s = 0;
    bool below = true;
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == positionsUpTo) below = false;
        s = std::max(s, o->poseStamp_);
        if (below) s = std::max(s, o->positionStamp_);
    }
    return s;
}

Vec2 GameObject::localToWorld(Vec2 p) const { return worldAffine(*this).apply(p); }

Vec2 GameObject::worldToLocal(Vec2 p) const {
    Affine inv;
    if (!worldAffine(*this).inverse(inv)) return {0, 0};  // collapsed scale: every point maps to the origin
    return inv.apply(p);
}

void GameObject::walk(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    if (!alive() || (!includeInactive && !active_)) return;
    fn(*this);
    // By index: fn may reparent or add, the list must not be iterated by iterator.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(fn, includeInactive);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (!alive()) {
        raw->markDead();
        return;
    }
    scene_->registerComponent(raw);
}

void GameObject::destroy() {
    if (!alive()) return;
    // Mark the whole subtree at once, including children made this frame that
    // are not yet in the child lists.
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        if (!o->alive()) return;
        o->markDead();
        o->poseStamp_ = o->stampNow();
        for (auto& c : o->components_) c->markDead();
        for (GameObject* ch : o->children_) mark(ch);
    };
    mark(this);
    for (GameObject* p : scene_->pendingInsert_)
        if (p->alive() && p->parent_ && !p->parent_->alive()) mark(p);
    scene_->queueDestroy(this);
}

// ---------------------------------------------------------------------------
// Scene

Scene::Scene(std::string name, const Templates* templates)
    : name_(std::move(name)), templates_(templates), physics_(std::make_unique<Physics>()) {}

Scene::~Scene() {
    // Everything still here goes the normal way (onDestroy at a flush) while
    // the physics world is still alive; a few rounds cover objects that
    // onDestroy handlers make.
    for (int round = 0; round < 4 && !objects_.empty(); ++round) {
        for (auto& o : objects_) o->destroy();
        flush();
    }
    objects_.clear();
    components_.clear();
    fixedTickers_.clear();
    frameTickers_.clear();
    physics_.reset();
}

GameObject* Scene::create(std::string name, GameObject* parent) {
    if (parent && parent->scene_ != this) {
        log("create: parent of '" + name + "' belongs to another scene");
        parent = nullptr;
    }
    auto o = std::make_unique<GameObject>();
    GameObject* raw = o.get();
    raw->name = std::move(name);
    raw->scene_ = this;
    raw->parent_ = parent;
    objects_.push_back(std::move(o));
    if (building_ > 0) {
        (parent ? parent->children_ : roots_).push_back(raw);
    } else {
        raw->pendingInsert_ = true;
        pendingInsert_.push_back(raw);
    }
    if (parent && !parent->alive()) raw->destroy();
    return raw;
}

GameObject* Scene::instantiate(std::string_view templatePath, GameObject* parent, Vec3 pos, float rotationDeg) {
    const TemplateBuilder* b = templates_ ? templates_->find(templatePath) : nullptr;
    if (!b) {
        log("instantiate: no template '" + std::string(templatePath) + "'");
        return nullptr;
    }
    TemplateBuilder builder = *b;  // the registry may change while building
    size_t slash = templatePath.rfind('/');
    std::string name(slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1));
    // The root joins its parent at the flush (unless a scene is being built);
    // everything the builder makes below it is listed at once.
    GameObject* root = create(std::move(name), parent);
    beginBuild();
    try {
        builder(*root);
    } catch (const std::exception& ex) {
        // A broken template yields none, like a missing one, and leaves the
        // scene as it was.
        log("instantiate: template '" + std::string(templatePath) + "' failed: " + ex.what());
        root->destroy();
        endBuild();
        return nullptr;
    }
    root->setLocalPosition(pos);
    root->setLocalRotation(rotationDeg);
    endBuild();
    return root;
}

GameObject* Scene::findObject(std::string_view n) const {
    for (GameObject* r : roots_) {
        if (!r->alive()) continue;
        if (r->name == n) return r;
        if (GameObject* f = r->findDeep(n)) return f;
    }
    for (GameObject* p : pendingInsert_) {
        if (!p->alive()) continue;
        if (p->name == n) return p;
        if (GameObject* f = p->findDeep(n)) return f;
    }
    return nullptr;
}

void Scene::collectTagged(GameObject* o, std::string_view tag, bool includeInactive, std::vector<GameObject*>& out) {
    if (!o->alive() || (!includeInactive && !o->active_)) return;
    if (o->tag == tag) out.push_back(o);
    for (GameObject* c : o->children_) collectTagged(c, tag, includeInactive, out);
}

std::vector<GameObject*> Scene::findObjectsWithTag(std::string_view tag, const GameObject* under,
                                                   bool includeInactive) const {
    std::vector<GameObject*> out;
    auto visible = [&](const GameObject* o) { return includeInactive ? o->alive() : o->activeInHierarchy(); };
    if (under && !visible(under)) return out;
    for (GameObject* r : under ? under->children_ : roots_) collectTagged(r, tag, includeInactive, out);
    // Not yet in a child list: each one, with what was built below it.
    for (GameObject* p : pendingInsert_) {
        bool below = !under;
        for (const GameObject* a = p->parent_; a && !below; a = a->parent_) below = a == under;
        if (below && visible(p)) collectTagged(p, tag, includeInactive, out);
    }
    return out;
}

// How the scene's services learn of the components they track. Solution 1:
// the scene casts each new component to the kinds it knows (Body, Collider,
// Skeleton, Joystick); the core then names types defined above it, and each
// new kind edits the scene. Solution 2, taken: the component registers itself
// from onEnterScene, and the scene keeps lists of types it never names.
void Scene::registerComponent(Component* c) {
    c->order_ = nextOrder_++;
    components_.push_back(c);
    unstarted_.push_back(c);
    fixedTickers_.push_back(c);
    frameTickers_.push_back(c);
    c->onEnterScene(*this);
    // Outside a build the caller wires fields after add(), so awake waits for
    // the end of the build or the next start pass, before anything ticks.
    pendingAwake_.push_back(c);
}

void Scene::endBuild() {
    if (building_ > 0) --building_;
    if (building_ > 0) return;
    // Awake in creation order; awake() may create more (queued behind).
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i];
        if (!c->alive() || c->awoken_) continue;
        c->awoken_ = true;
        c->awake();
    }
    pendingAwake_.clear();
}

void Scene::startPending() {
    if (building_ > 0) return;
    // Pending awakes first (components added outside a build), then start()
    // for every component not yet started whose object is active; repeat until
    // a pass starts nothing new, so objects made in start() start now too.
    bool again = true;
    while (again) {
        again = false;
        if (!pendingAwake_.empty()) endBuild();
        bool startedSome = false;
        for (size_t i = 0; i < unstarted_.size(); ++i) {
            Component* c = unstarted_[i];
            if (c->started_ || !c->alive()) continue;
            if (!c->awoken_) continue;
            if (!c->enabled || !c->owner_->activeInHierarchy()) continue;
            c->started_ = true;
            c->start();
            again = startedSome = true;
        }
        if (startedSome)
            unstarted_.erase(
                std::remove_if(unstarted_.begin(), unstarted_.end(), [](Component* c) { return c->started_; }),
                unstarted_.end());
        if (!pendingAwake_.empty()) again = true;
    }
}

// By index, up to the count as the pass begins: a tick may add components,
// which tick from the next pass. Those that said they have no such hook, or
// died, leave the list on the way (nothing else edits it during a pass).
template <class Call>
void Scene::tickEach(std::vector<Component*>& list, bool Component::*ticks, Call call) {
    const size_t n = list.size();
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        // The components and their objects lie all over memory: ask for
        // those a few on while this one ticks.
        if (i + 8 < n) __builtin_prefetch(list[i + 8]);
        if (i + 4 < n) __builtin_prefetch(list[i + 4]->owner_);
        Component* c = list[i];
        if (!(c->*ticks) || !c->alive()) continue;
        list[w++] = c;
        if (!c->started_ || !c->enabled || !c->owner_->activeInHierarchy()) continue;
        call(*c);
    }
    list.erase(list.begin() + long(w), list.begin() + long(n));
}

void Scene::fixedTick() {
    tickEach(fixedTickers_, &Component::ticksFixed_, [](Component& c) { c.fixedUpdate(); });
}

void Scene::frameTick() {
    tickEach(frameTickers_, &Component::ticksFrame_, [](Component& c) { c.update(); });
}

void Scene::forEachComponent(const std::function<void(Component&)>& fn) {
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        if (components_[i]->alive()) fn(*components_[i]);
}

void Scene::queueDestroy(GameObject* o) { pendingDestroy_.push_back(o); }

void Scene::insertPending() {
    std::vector<GameObject*> ins;
    ins.swap(pendingInsert_);
    for (GameObject* o : ins) {
        if (!o->pendingInsert_) continue;
        o->pendingInsert_ = false;
        (o->parent_ ? o->parent_->children_ : roots_).push_back(o);
    }
}

void Scene::flush() {
    std::vector<GameObject*> doomed;
    // Each object and its subtree once, depth first (a flag, not a set: a
    // scene's end collects thousands).
    std::vector<GameObject*> stack;
    auto collect = [&](GameObject* root) {
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->doomed_) continue;
            o->doomed_ = true;
            doomed.push_back(o);
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
        }
    };
    // onDestroy may make or remove more; go round until both queues are quiet.
    while (!pendingInsert_.empty() || !pendingDestroy_.empty()) {
        std::vector<GameObject*> ins;
        ins.swap(pendingInsert_);
        for (GameObject* o : ins) {
            o->pendingInsert_ = false;
            (o->parent_ ? o->parent_->children_ : roots_).push_back(o);
        }
        std::vector<GameObject*> q;
        q.swap(pendingDestroy_);
        size_t first = doomed.size();
        for (GameObject* o : q) collect(o);
        for (size_t i = first; i < doomed.size(); ++i)
            for (size_t k = 0; k < doomed[i]->components_.size(); ++k) {
                Component* c = doomed[i]->components_[k].get();
                if (c->awoken_) c->onDestroy();
            }
    }
    if (doomed.empty()) return;
    for (GameObject* o : doomed) {
        if (o->parent_ && o->parent_->doomed_) continue;  // goes with its parent
        auto& list = o->parent_ ? o->parent_->children_ : roots_;
        list.erase(std::remove(list.begin(), list.end(), o), list.end());
    }
    auto deadComp = [](Component* c) { return !c->alive(); };
    components_.erase(std::remove_if(components_.begin(), components_.end(), deadComp), components_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), deadComp), unstarted_.end());
    std::erase_if(fixedTickers_, deadComp);
    std::erase_if(frameTickers_, deadComp);
    for (auto& [kind, list] : lists_) list->dropDead();
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), deadComp), pendingAwake_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->doomed_; }),
                   objects_.end());
}

void Scene::transferKept(Scene& to) {
    std::vector<GameObject*> keptRoots;
    for (GameObject* r : roots_)
        if (r->alive() && r->keepOnLoad) keptRoots.push_back(r);
    for (GameObject* p : pendingInsert_)
        if (p->alive() && p->keepOnLoad && !p->parent_) keptRoots.push_back(p);
    if (keptRoots.empty()) return;
    std::unordered_set<GameObject*> moving;
    for (GameObject* r : keptRoots) r->walk([&](GameObject& o) { moving.insert(&o); }, true);
    // Pending children of kept objects move too.
    for (GameObject* p : pendingInsert_)
        if (p->alive() && p->parent_ && moving.count(p->parent_)) moving.insert(p);
    auto isMoving = [&](Component* c) { return moving.count(c->owner_) > 0; };
    // Out of this scene's services while the objects still belong to it.
    for (Component* c : components_)
        if (c->alive() && isMoving(c)) c->onLeaveScene(*this);
    for (auto& up : objects_) {
        if (!moving.count(up.get())) continue;
        GameObject* o = up.get();
        o->scene_ = &to;
        to.objects_.push_back(std::move(up));
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (GameObject* r : keptRoots) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), r), roots_.end());
        r->pendingInsert_ = false;
        to.roots_.push_back(r);
    }
    for (GameObject* p : pendingInsert_)
        if (moving.count(p) && p->pendingInsert_) {
            p->pendingInsert_ = false;
            p->parent_->children_.push_back(p);
        }
    pendingInsert_.erase(std::remove_if(pendingInsert_.begin(), pendingInsert_.end(),
                                        [&](GameObject* p) { return moving.count(p) > 0; }),
                         pendingInsert_.end());
    for (Component* c : components_)
        if (isMoving(c)) to.components_.push_back(c);
    for (Component* c : unstarted_)
        if (isMoving(c)) to.unstarted_.push_back(c);
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), isMoving), unstarted_.end());
    for (Component* c : pendingAwake_)
        if (isMoving(c)) to.pendingAwake_.push_back(c);
    for (auto tickers : {&Scene::fixedTickers_, &Scene::frameTickers_}) {
        for (Component* c : this->*tickers)
            if (isMoving(c)) (to.*tickers).push_back(c);
        std::erase_if(this->*tickers, isMoving);
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(), isMoving), components_.end());
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), isMoving), pendingAwake_.end());
    auto byOrder = [](Component* a, Component* b) { return a->order_ < b->order_; };
    std::sort(to.components_.begin(), to.components_.end(), byOrder);
    std::sort(to.unstarted_.begin(), to.unstarted_.end(), byOrder);
    std::sort(to.fixedTickers_.begin(), to.fixedTickers_.end(), byOrder);
    std::sort(to.frameTickers_.begin(), to.frameTickers_.end(), byOrder);
    to.nextOrder_ = std::max(to.nextOrder_, nextOrder_);
    // Into the new scene's services, in creation order.
    for (Component* c : to.components_)
        if (c->alive() && isMoving(c)) c->onEnterScene(to);
}

// ---------------------------------------------------------------------------
// Registries

void Templates::add(std::string path, TemplateBuilder b) { map_[std::move(path)] = std::move(b); }

const TemplateBuilder* Templates::find(std::string_view path) const {
    auto it = map_.find(std::string(path));
    return it == map_.end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::paths() const {
    std::vector<std::string> out;
    for (auto& [k, v] : map_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

void Pictures::scan(const std::string& picturesDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root(picturesDir);
    if (!fs::is_directory(root, ec)) {
        log("pictures: no folder '" + picturesDir + "'");
        return;
    }
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        fs::path rel = it->path().lexically_relative(root);
        rel.replace_extension();
        map_[rel.generic_string()] = it->path().string();
    }
}

void Pictures::add(std::string path, std::string file) { map_[std::move(path)] = std::move(file); }

bool Pictures::has(std::string_view path) const { return map_.count(std::string(path)) > 0; }

const std::string* Pictures::file(std::string_view path) const {
    auto it = map_.find(std::string(path));
    if (it == map_.end()) {
        if (!told_[std::string(path)]) {
            told_[std::string(path)] = true;
            log("pictures: no picture '" + std::string(path) + "'");
        }
        return nullptr;
    }
    return &it->second;
}

std::vector<std::string> Pictures::paths() const {
    std::vector<std::string> out;
    for (auto& [k, v] : map_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

void SceneRegistry::add(std::string name, SceneBuilder b) { map_[std::move(name)] = std::move(b); }

bool SceneRegistry::has(std::string_view name) const { return map_.count(std::string(name)) > 0; }

const SceneBuilder* SceneRegistry::find(std::string_view name) const {
    auto it = map_.find(std::string(name));
    return it == map_.end() ? nullptr : &it->second;
}

}  // namespace eng
