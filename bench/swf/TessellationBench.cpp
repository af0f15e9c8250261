// Mesh building of 1,000 generated GUI shapes (rounded panels and round
// buttons: curves and straight sides, some with holes) against a fan
// triangulation of the same outlines flattened the same way (the least a
// triangulator can do), and cached display against rebuilding the meshes
// every frame, at three scales.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "swf/canvas.h"
#include "swf/mesh_set.h"
#include "swf/render_handler.h"
#include "swf/smart_ptr.h"
#include "swfhost/RecordingRenderHandler.h"

namespace {

using swfrt::canvas;
using swfrt::smart_ptr;

// Generates shape outlines once and feeds them to the mesh builder, a simple fan triangulator and
// the display path. GuiOutlines produces the geometry; GuiShapes replays it into canvases for
// MeshBuild and DisplayFrames, while FanTriangulation works on the raw points. The two display
// benchmarks share one routine and differ only in whether each canvas's cache is flushed before it
// is drawn.
constexpr int kShapes = 1000;

// One outline: quadratic pieces (control == anchor for straight ones).
struct SPiece {
    // Control point, then end anchor; a piece starts where the previous one ended, or at the
    // outline's x0, y0.
    float cx, cy, ax, ay;
};
struct SOutline {
    float x0, y0;
    std::vector<SPiece> pieces;
};

// A rounded rectangle of w x h twips with corner radius r at (x, y).
SOutline RoundedRect(float x, float y, float w, float h, float r)
{
    // Starts just after the top left corner and alternates straight sides with corner curves; the
    // eighth piece ends at the start point, which closes the outline. The radius must not exceed
    // half the shorter side, or the straight pieces would run backwards.
    SOutline o{x + r, y, {}};
    o.pieces = {{x + w - r, y, x + w - r, y},         {x + w, y, x + w, y + r},
                {x + w, y + h - r, x + w, y + h - r}, {x + w, y + h, x + w - r, y + h},
                {x + r, y + h, x + r, y + h},         {x, y + h, x, y + h - r},
                {x, y + r, x, y + r},                 {x, y, x + r, y}};
    return o;
}

// A circle of eight quadratic pieces.
SOutline Circle(float cx, float cy, float r)
{
    SOutline o{cx + r, cy, {}};
    // Distance of the control points from the centre, where the tangents at both ends of a 45
    // degree arc meet: about 1.082 r. The middle of each piece then lies at about 1.003 r, so the
    // outline stays very close to a true circle.
    const float k = r / std::cos(3.14159265f / 8);
    for (int i = 1; i <= 8; ++i) {
        const float a = 3.14159265f / 4 * static_cast<float>(i);
        const float m = a - 3.14159265f / 8;
        o.pieces.push_back({cx + k * std::cos(m), cy + k * std::sin(m), cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return o;
}

std::vector<std::vector<SOutline>> GuiOutlines()
{
    std::vector<std::vector<SOutline>> shapes;
    for (int i = 0; i < kShapes; ++i) {
        // Sizes step from 400 to 2800 and repeat every 17 shapes, the kind every 3, so the same
        // shapes come round after 51. In a frame the inner panel leaves a border of s / 4 on all
        // four sides.
        const float s = 400.0f + static_cast<float>(i % 17) * 150.0f;
        if (i % 3 == 0)
            shapes.push_back({Circle(s, s, s)});
        else if (i % 3 == 1)
            shapes.push_back({RoundedRect(0, 0, 3 * s, s, s / 4)});
        else  // a frame: panel with a hole
            shapes.push_back({RoundedRect(0, 0, 3 * s, 2 * s, s / 3), RoundedRect(s / 4, s / 4, 2.5f * s, 1.5f * s, s / 6)});
    }
    return shapes;
}

std::vector<smart_ptr<canvas>> GuiShapes(const std::vector<std::vector<SOutline>>& outlines)
{
    std::vector<smart_ptr<canvas>> shapes;
    for (const auto& shape : outlines) {
        smart_ptr<canvas> c(new (swf::MEMHINT_DEFAULT) canvas(nullptr));
        // All outlines of a shape go between one begin_fill and end_fill, so a frame's inner
        // outline belongs to the same fill as its outer one.
        c->begin_fill(swfrt::rgba(200, 120, 40, 255));
        for (const SOutline& o : shape) {
            c->move_to(o.x0, o.y0);
            for (const SPiece& p : o.pieces)
                c->curve_to(p.cx, p.cy, p.ax, p.ay);
        }
        c->end_fill();
        shapes.push_back(c);
    }
    return shapes;
}

// The same flattening rule as the sweep's: halve until the middle deviates
// by less than the tolerance.
void Flatten(std::vector<float>& out, float x0, float y0, float cx, float cy, float ax, float ay, float tol, int depth)
{
    // m is the middle of the chord and q the curve's point at half its parameter. From (0, 0) to
    // (100, 0) with control (50, 40) they are (50, 0) and (50, 20), a deviation of 20. Each
    // halving quarters it, to 5 and then 1.25, so a tolerance of 5 yields four segments.
    const float mx = (x0 + ax) / 2;
    const float my = (y0 + ay) / 2;
    const float qx = (mx + cx) / 2;
    const float qy = (my + cy) / 2;
    if (depth >= 16 || std::fabs(mx - qx) + std::fabs(my - qy) < tol) {
        // Only the end point is written, so the caller must already have stored the start.
        out.push_back(ax);
        out.push_back(ay);
        return;
    }
    // The first half goes before the second to keep the points in path order.
    Flatten(out, x0, y0, (x0 + cx) / 2, (y0 + cy) / 2, qx, qy, tol, depth + 1);
    Flatten(out, qx, qy, (cx + ax) / 2, (cy + ay) / 2, ax, ay, tol, depth + 1);
}

void MeshBuild(benchmark::State& state)
{
    const auto shapes = GuiShapes(GuiOutlines());
    for (auto _ : state)
        for (const auto& c : shapes) {
            // The tolerance has to equal the one given to Flatten in FanTriangulation, or the two
            // would work at different levels of detail.
            swfrt::mesh_set set(c.get_ptr(), 5.0f);
            benchmark::DoNotOptimize(set.get_layers().size());
        }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(MeshBuild)->Unit(benchmark::kMillisecond);

void FanTriangulation(benchmark::State& state)
{
    const auto outlines = GuiOutlines();
    std::vector<float> points;
    std::vector<float> triangles;
    for (auto _ : state)
        for (const auto& shape : outlines) {
            triangles.clear();
            for (const SOutline& o : shape) {
                points.clear();
                points.push_back(o.x0);
                points.push_back(o.y0);
                for (const SPiece& p : o.pieces) {
                    const float x = points[points.size() - 2];
                    const float y = points[points.size() - 1];
                    // A straight side must skip Flatten: with the control on the anchor, the
                    // curve's middle is a quarter of the length away from the chord's, and the
                    // side would be split needlessly.
                    if (p.cx == p.ax && p.cy == p.ay) {
                        points.push_back(p.ax);
                        points.push_back(p.ay);
                    } else {
                        Flatten(points, x, y, p.cx, p.cy, p.ax, p.ay, 5.0f, 0);
                    }
                }
                // Joins the first point to each following pair: four points (eight floats) stop
                // after i = 4 with two triangles, and fewer than three points give none.
                for (size_t i = 2; i + 3 < points.size(); i += 2) {
                    triangles.insert(triangles.end(), {points[0], points[1], points[i], points[i + 1], points[i + 2],
                                                       points[i + 3]});
                }
            }
            benchmark::DoNotOptimize(triangles.data());
        }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(FanTriangulation)->Unit(benchmark::kMillisecond);

// Three frames, one at each scale, of all shapes.
void DisplayFrames(benchmark::State& state, bool rebuild)
{
    const auto shapes = GuiShapes(GuiOutlines());
    CRecordingRenderHandler handler;
    handler.m_bRecord = false;
    swfrt::set_render_handler(&handler);
    for (auto _ : state)
        for (float scale : {0.5f, 1.0f, 2.0f}) {
            swfrt::matrix m;
            m.set_scale_rotation(scale, scale, 0);
            for (const auto& c : shapes) {
                if (rebuild)
                    c->flush_cache();
                c->display(m, swfrt::cxform::identity, 1.0f, c->get_fill_styles(), c->get_line_styles());
            }
        }
    // The handler is a local object, so it must be uninstalled before it goes out of scope.
    swfrt::set_render_handler(nullptr);
    state.SetItemsProcessed(state.iterations() * 3 * kShapes);
}

void CachedDisplay(benchmark::State& state)
{
    DisplayFrames(state, false);
}
BENCHMARK(CachedDisplay)->Unit(benchmark::kMillisecond);

void RebuildEachFrame(benchmark::State& state)
{
    DisplayFrames(state, true);
}
BENCHMARK(RebuildEachFrame)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main for the benchmarks registered here, so this file cannot be linked into one program
// with another that does the same.
BENCHMARK_MAIN();
