#pragma once
// Canvases: the roots of UI hierarchies. Screen-space canvases cover their camera's viewport (or the whole
// screen when they are overlays or have lost their camera); world-space canvases live in the scene (a HUD
// that follows the ship). The scaler fits the reference resolution to the screen, matching width or height.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask;

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Passed to every graphic while its canvas draws.
struct UiDrawContext {
    DrawList& list;
    const Canvas& canvas;
    float alpha = 1;                    // canvas groups multiplied down the hierarchy
    float pixelScale = 1;               // render pixels per canvas unit
    std::function<Vec2(Vec2)> toRender; // canvas point -> render space
    bool recording = false;
};

class Canvas final : public RendererKind<Canvas> {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    Ref<Camera> worldCamera; // the camera it is bound to (screen space) or that picks on it (world space)
    float planeDistance = 100;
    float scaleFactor = 1; // canvas units to screen pixels; the scaler sets it

    bool IsOverlay() const override;
    const Camera* BoundCamera() const override;
    float SortDistance(const Camera& cam) const override;
    void Draw(RenderContext& ctx) override;
    bool RecordsItself() const override { return true; }
    const char* KindLabel() const override { return "canvas"; }

    // Resolves the rect transforms below the canvas that changed since the last pass (layout groups arrange
    // their children first). Cheap when nothing changed: anchors, sizes, scale and rotation, activity,
    // children and components are compared against what the last pass saw.
    void UpdateLayout();
    // Lays everything out again on the next pass (for changes the comparison cannot see).
    void MarkLayoutDirty() { structureDirty_ = true; }
    struct LayoutStats {
        std::uint64_t passes = 0;   // passes that resolved anything
        std::uint64_t resolved = 0; // rect transforms resolved
        std::uint64_t rebuilds = 0; // hierarchy walks after a change of children, components or activity
    };
    const LayoutStats& GetLayoutStats() const { return stats_; }
    // The raycast targets under `canvasPoint` in draw order (later ones on top), as the last UpdateLayout
    // saw the hierarchy: call it first.
    void CollectHits(Vec2 canvasPoint, std::vector<Actor*>& out);
    // The canvas area in screen points (bottom-left origin) for screen-space canvases.
    Rect ScreenRect() const;
    float EffectiveScale() const;
    // Screen point -> canvas space; nothing when the point's ray misses a world-space canvas.
    std::optional<Vec2> ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    // The nearest canvas at or above `actor`.
    static Canvas* Of(const Actor& actor);
    // The camera picking happens through (world-space canvases: the event camera, else the main camera).
    const Camera* EventCamera() const;

private:
    // One actor of the canvas's hierarchy, in depth-first order, with what the last layout pass used.
    struct Node {
        Actor* actor = nullptr;
        Transform* transform = nullptr;
        ObjectId id{};
        RectTransform* rt = nullptr;
        LayoutGroup* group = nullptr;
        LayoutElement* element = nullptr;
        CanvasGroup* canvasGroup = nullptr;
        RectMask* mask = nullptr;
        int parent = -1;
        int end = 0; // one past the last node of the subtree
        std::uint32_t childCount = 0;
        std::uint32_t firstComponent = 0, componentCount = 0;
        std::uint32_t firstGraphic = 0, graphicCount = 0;
        bool active = true; // inactive nodes keep no children
        bool dirty = false;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec3 scale;
        Quat rotation;
        std::array<float, 11> groupParams{};
        std::array<float, 5> elementParams{};
        Rect inner{};       // the rect the children are resolved in
        Affine2 innerMap{}; // and its map to canvas space
    };
    void Rebuild();
    int AddNode(Actor& actor, int parent);
    bool StructureChanged(std::size_t node) const; // of the node's actor, components or children
    bool NodeChanged(const Node& n) const;
    void Capture(Node& n);
    void ResolveSubtree(int index);
    void ResolveChildren(int index);
    void DrawNode(int index, UiDrawContext& ctx, float alpha, const Rect* clip);
    void HitNode(int index, Vec2 p, bool blocked, std::vector<Actor*>& out);

    std::vector<Node> nodes_;
    std::vector<Component*> components_; // each node's components, as the last walk saw them
    std::vector<Graphic*> graphics_;     // each node's graphics, in component order
    std::vector<Vec2> clipScratch_;
    bool structureDirty_ = true;
    LayoutStats stats_;
};

class CanvasScaler final : public Component {
public:
    enum class Mode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0; // 0 matches the width, 1 the height, between blends them (logarithmically)
    float constantScale = 1;

    // The scale factor for a screen (or viewport) of `size` pixels.
    float ScaleFor(Vec2 size) const;
    static float ScaleWithScreen(Vec2 size, Vec2 reference, float match);

private:
    mutable Vec2 lastSize_{-1, -1}, lastReference_{};
    mutable float lastMatch_ = 0, lastScale_ = 1;
};

// Multiplies the alpha of everything below it; can make a subtree ignore the pointer.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void SetAlpha(float a) { alpha = a; }
};

// Clips the subtree to this element's rectangle (scroll view viewports).
class RectMask final : public Component {};

// Base of drawn UI elements.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    // The selectable's transition colour multiplies the graphic's own.
    void SetTint(Color c) { tint_ = c; }
    Color Tint() const { return tint_; }
    RectTransform* GetRect() const { return GetComponent<RectTransform>(); }

    virtual void Populate(UiDrawContext& ctx) = 0;
    // Hit test in canvas space; the default is the element's rectangle.
    virtual bool HitTest(Vec2 canvasPoint) const;
    // A box (canvas space) holding everything the graphic draws; outside a mask's box it is not drawn. The
    // default is the element's rectangle: graphics that draw beyond it say so.
    virtual Rect CanvasBounds();
    virtual const char* KindLabel() const { return "graphic"; }
    virtual std::string Label() const { return {}; }

protected:
    Color Final(const UiDrawContext& ctx) const {
        Color c = color * tint_;
        c.a *= ctx.alpha;
        return c;
    }
    Color tint_ = Color::White();
};

// A new UI element (actor with a RectTransform) under `parent` (a canvas or another element).
Actor* CreateElement(World& world, std::string name, Actor* parent);
// A screen-space canvas with a scaler matching the reference resolution.
Canvas* CreateCanvas(World& world, std::string name, Camera* camera, int sortingOrder = 0,
                     float match = 0.5f);

} // namespace engine::ui
