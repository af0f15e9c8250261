/*
 * Blurs or copies one-byte images for a filter, working on caller-owned memory through raster
 * views. The blur is split into a row pass and a column pass, each reading params.source and
 * writing params.destination. apply exchanges the two views after each pass, so the second pass
 * reads what the first wrote and the original source memory then receives the final result.
 */
#include "swf/filter_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace swfrt {

namespace {

// Normalised weights for k = -r .. r at weights[k + r]; 0 when no pass runs.
int gaussian_weights(float blur, float* weights)
{
    // Written as a negated comparison so that a NaN blur is turned away too.
    if (!(blur >= 0.5f))
        return 0;
    // A blur of 4.7 gives r = 4, sigma = 2 and nine weights.
    const int r = std::min(static_cast<int>(blur), filter_engine::kMaxRadius);
    const float sigma = r / 2.0f;
    float sum = 0;
    for (int k = -r; k <= r; ++k) {
        const float w = std::exp(-(k * k) / (2 * sigma * sigma)) / (sigma * 2.5066283f);
        weights[k + r] = w;
        sum += w;
    }
    // Dividing by the sum makes the weights add up to 1, so flat areas keep their brightness;
    // constant factors in w cancel out here.
    for (int i = 0; i < 2 * r + 1; ++i)
        weights[i] /= sum;
    return r;
}

// One pass along a line of n pixels, step apart; edge windows are cut and
// not renormalised, so the edges darken.
void blur_line(const uint8_t* src, int src_step, uint8_t* dst, int dst_step, int n, int r, const float* w)
{
    for (int i = 0; i < n; ++i) {
        // The window is clipped to the line: with r = 2 and n = 10, pixel 0 uses k = 0 to 2 and
        // pixel 9 uses k = -2 to 0.
        const int from = std::max(-r, -i);
        const int to = std::min(r, n - 1 - i);
        float sum = 0;
        for (int k = from; k <= to; ++k)
            sum += src[static_cast<long>(i + k) * src_step] * w[k + r];
        dst[static_cast<long>(i) * dst_step] = static_cast<uint8_t>(std::min(255.0f, sum));
    }
}

} // namespace

void filter_engine::copy(const raster& source, raster& destination)
{
    const int bytes = source.width * source.bytes_per_pixel;
    if (bytes <= 0)
        return;
    for (int j = 0; j < source.height; ++j)
        std::memmove(destination.row(j), source.row(j), static_cast<size_t>(bytes));
}

void filter_engine::apply_blur_h(params& p)
{
    float w[2 * kMaxRadius + 1];
    const int r = p.f ? gaussian_weights(p.f->m_blur_x, w) : 0;
    if (r <= 0 || p.source.height <= 0 || p.source.width <= 0)
        return;
    for (int j = 0; j < p.source.height; ++j)
        blur_line(p.source.row(j), 1, p.destination.row(j), 1, p.source.width, r, w);
}

void filter_engine::apply_blur_v(params& p)
{
    float w[2 * kMaxRadius + 1];
    const int r = p.f ? gaussian_weights(p.f->m_blur_y, w) : 0;
    if (r <= 0 || p.source.width <= 0 || p.source.height <= 0)
        return;
    // Each column is a line whose step is the pitch; i is added as a byte offset, so this holds
    // for one byte per pixel.
    for (int i = 0; i < p.source.width; ++i)
        blur_line(p.source.row(0) + i, p.source.pitch, p.destination.row(0) + i, p.destination.pitch,
                  p.source.height, r, w);
}

void filter_engine::apply(params& p)
{
    if (!p.f)
        return;
    switch (p.f->m_id) {
    case filter::BLUR:
        // Each axis once; the passes value is not used.
        if (p.f->m_blur_x > 0) {
            apply_blur_h(p);
            std::swap(p.source, p.destination);
        }
        if (p.f->m_blur_y > 0) {
            apply_blur_v(p);
            std::swap(p.source, p.destination);
        }
        // Undoes the last exchange, so destination names the raster written last; with both blurs
        // at 0 it names the untouched input instead.
        std::swap(p.source, p.destination);
        break;
    case filter::DROP_SHADOW:
        copy(p.source, p.destination);
        break;
    default:
        break;
    }
}

} // namespace swfrt
