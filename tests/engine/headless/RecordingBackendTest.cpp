/*
 * Runs a small scene through the render system into a recording backend and checks what the record
 * says about the frame. World::Step drives the whole path: the render system hands a draw list to
 * the recorder, which notes the draws and passes the frame on to the next backend. Two frames are
 * stepped, since the record holds just the latest one.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphics.h"

using namespace engine;

namespace {

// Counts the frames handed on, as a real renderer would receive them.
struct CountingBackend : RenderBackend {
    int frames = 0;
    std::size_t lastTriangles = 0;
    void Render(const DrawList& f) override {
        ++frames;
        lastTriangles = f.TriangleCount();
    }
};

TEST(RecordingBackendTest, RecordsWhatEachFrameDrawsAndPassesItOn) {
    World world;
    ScopedScreenSize screen{1080, 1920};
    headless::RecordingBackend rec;
    CountingBackend next;
    rec.SetNext(&next);
    // Declared after the recorder and the counter, so it is destroyed before the backends that are
    // reached by raw pointer.
    RenderSystem render(world, &rec);
    Actor* cam = world.CreateActor("Main Camera");
    cam->GetTransform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    auto shape = std::make_shared<Shape>("Hull");
    shape->Add(Shape::Part(Shape::Box(1, 1), Color::Rgb(0xFF8000)));
    Actor* ship = world.CreateActor("Ship");
    auto* sr = ship->AddComponent<ShapeRenderer>();
    sr->shape = shape;
    sr->sortingOrder = 3;
    ui::Canvas* canvas = ui::CreateCanvas(world, "Canvas", nullptr, 10);
    Actor* label = ui::CreateElement(world, "Score", &canvas->GetActor());
    label->AddComponent<ui::Text>()->text = "SCORE 1200";

    world.Step(1.0 / 60);
    EXPECT_EQ(rec.FrameCount(), 1u);
    EXPECT_EQ(next.frames, 1);
    EXPECT_EQ(next.lastTriangles, rec.Last().triangles);
    EXPECT_EQ(rec.Count("shape"), 1u);
    EXPECT_EQ(rec.Count("text"), 1u);
    // Draws are looked up by actor name, while the label holds the name of the shape: Ship finds
    // the record, Hull is its label.
    const DrawRecord* r = rec.Find("Ship");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sortingOrder, 3);
    EXPECT_EQ(r->label, "Hull");
    EXPECT_GT(r->triangles, 0u);
    EXPECT_LT(rec.DrawIndex("Main Camera"), rec.DrawIndex("Ship"));
    EXPECT_LT(rec.DrawIndex("Ship"), rec.DrawIndex("Score")) << "the overlay canvas comes last";
    EXPECT_TRUE(rec.ShowsText("SCORE 1200"));

    // the next frame replaces the record
    ship->SetActive(false);
    label->GetComponent<ui::Text>()->text = "SCORE 1300";
    world.Step(1.0 / 60);
    // An inactive actor draws nothing, so it has no record and its draw index is -1.
    EXPECT_EQ(rec.Find("Ship"), nullptr);
    EXPECT_FALSE(rec.ShowsText("SCORE 1200"));
    EXPECT_TRUE(rec.ShowsText("SCORE 1300"));
    EXPECT_EQ(rec.DrawIndex("Ship"), -1);
}

} // namespace
