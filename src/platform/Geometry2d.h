#pragma once
// Small 2D value types shared by touch input, drawing and the menus.

template <typename T>
struct position2d {
    T x{};
    T y{};

    constexpr position2d() = default;
    constexpr position2d(T px, T py) : x(px), y(py) {}
    friend constexpr bool operator==(const position2d&, const position2d&) = default;
};

template <typename T>
struct dimension2d {
    T width{};
    T height{};

    constexpr dimension2d() = default;
    constexpr dimension2d(T w, T h) : width(w), height(h) {}
    friend constexpr bool operator==(const dimension2d&, const dimension2d&) = default;
};

// Upper-left x, upper-left y, lower-right x, lower-right y.
template <typename T>
struct rect {
    T left{};
    T top{};
    T right{};
    T bottom{};

    constexpr rect() = default;
    constexpr rect(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    friend constexpr bool operator==(const rect&, const rect&) = default;

    // Inclusive on all four sides.
    template <typename P>
    constexpr bool isPointInside(const position2d<P>& p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};
