/*
 * Turns a shape into triangle strips and line strips, and draws them. During construction the
 * tessellator calls back into a collector, which gathers trapezoids in one stripper per fill style
 * and stores line strips at once. A final flush moves the finished triangle strips into the
 * layer's meshes. Display then walks the layers, pairing stored style indices with the style
 * arrays the caller passes in.
 */
#include "swf/mesh_set.h"

#include "swf/container_hash.h"
#include "swf/render.h"
#include "swf/tri_stripper.h"

namespace swfrt {

// Unused style slots are null, which delete accepts.
mesh_set::layer::~layer()
{
    for (mesh* m : m_meshes)
        delete m;
    for (line_strip* s : m_line_strips)
        delete s;
}

namespace {

// Turns the tessellator's trapezoids into one strip per fill style.
class collect_traps : public tesselate::trapezoid_accepter {
public:
    explicit collect_traps(mesh_set* target) : m_target(target) {}
    // Has work left just when flush did not run to its end; flush empties the table itself.
    ~collect_traps() override
    {
        for (auto& entry : m_strippers)
            delete entry.second;
    }

    void accept_trapezoid(int style, const tesselate::trapezoid& tr) override
    {
        tri_stripper* stripper = nullptr;
        if (!m_strippers.get(style, &stripper)) {
            stripper = new (swf::MEMHINT_DEFAULT) tri_stripper();
            m_strippers.add(style, stripper);
        }
        // Corner order is left then right at y0, then left then right at y1.
        stripper->add_trapezoid(point(tr.m_lx0, tr.m_y0), point(tr.m_rx0, tr.m_y0), point(tr.m_lx1, tr.m_y1),
                                point(tr.m_rx1, tr.m_y1));
    }

    void accept_line_strip(int style, const point coords[], int coord_count) override
    {
        mesh_set::layer& last = last_layer();
        line_strip* strip = new (swf::MEMHINT_DEFAULT) line_strip();
        strip->m_style = style;
        // Point i lands at 2i and 2i + 1, so 3 points take 6 floats.
        strip->m_coords.resize(coord_count * 2);
        for (int i = 0; i < coord_count; ++i) {
            strip->m_coords[2 * i] = coords[i].m_x;
            strip->m_coords[2 * i + 1] = coords[i].m_y;
        }
        last.m_line_strips.push_back(strip);
    }

    // Has to run after the last trapezoid, since until then the fills exist only in the strippers.
    // Negative styles and empty strippers yield no mesh, but their strippers are freed too.
    void flush()
    {
        mesh_set::layer& last = last_layer();
        for (auto& entry : m_strippers) {
            const int style = entry.first;
            tri_stripper* stripper = entry.second;
            if (stripper->get_strip_count() > 0 && style >= 0) {
                const int old_size = last.m_meshes.size();
                // The mesh array is indexed by style, so gaps are filled with null: style 3
                // arriving at size 1 grows it to 4 and clears slots 1 to 3.
                if (old_size <= style) {
                    last.m_meshes.resize(style + 1);
                    for (int i = old_size; i <= style; ++i)
                        last.m_meshes[i] = nullptr;
                }
                if (!last.m_meshes[style])
                    last.m_meshes[style] = new (swf::MEMHINT_DEFAULT) mesh();
                stripper->flush(&last.m_meshes[style]->m_triangle_strip);
            }
            delete stripper;
            entry.second = nullptr;
        }
        m_strippers.clear();
    }

private:
    // The layer is added on first use and reused afterwards. As flush also asks for it, a shape
    // without any geometry still gets one empty layer.
    mesh_set::layer& last_layer()
    {
        array<mesh_set::layer>& layers = m_target->layers_for_building();
        if (m_new_layer_pending) {
            layers.resize(layers.size() + 1);
            m_new_layer_pending = false;
        }
        return layers.back();
    }

    mesh_set* m_target;
    bool m_new_layer_pending = true;
    hash<int, tri_stripper*> m_strippers;
};

} // namespace

mesh_set::mesh_set(const tesselate::tesselating_shape* shape, float error_tolerance)
    : m_error_tolerance(error_tolerance)
{
    collect_traps accepter(this);
    shape->tesselate(error_tolerance, &accepter);
    accepter.flush();
}

void mesh_set::display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
                       const array<line_style>& lines) const
{
    render::set_matrix(m);
    render::set_cxform(cx);
    for (const layer& l : m_layers) {
        for (int j = 0; j < l.m_meshes.size(); ++j) {
            const mesh* part = l.m_meshes[j];
            // The index j doubles as the fill style, so skipped slots must not shift it.
            if (!part || part->m_triangle_strip.is_empty() || j >= fills.size())
                continue;
            fills[j].apply(0, 1.0f);
            // The renderer is given a vertex count, half the number of floats.
            render::draw_mesh_strip(part->m_triangle_strip.begin(), part->m_triangle_strip.size() / 2);
        }
        for (const line_strip* strip : l.m_line_strips) {
            if (strip->m_style < 0 || strip->m_style >= lines.size())
                continue;
            lines[strip->m_style].apply(1.0f);
            render::draw_line_strip(strip->m_coords.begin(), strip->m_coords.size() / 2);
        }
    }
}

} // namespace swfrt
