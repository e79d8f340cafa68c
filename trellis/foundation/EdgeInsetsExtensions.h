#pragma once
// Edge insets built from a set of edges: `length` on every edge in the set, 0 on the others.
#include "platform/views/core/Geometry.h"

inline ui::EdgeInsets edgeInsets(ui::EdgeSet edges, ui::CGFloat length) {
    return {edges.contains(ui::Edge::top) ? length : 0, edges.contains(ui::Edge::leading) ? length : 0,
            edges.contains(ui::Edge::bottom) ? length : 0, edges.contains(ui::Edge::trailing) ? length : 0};
}

/// `length` on all four edges.
inline ui::EdgeInsets edgeInsets(ui::CGFloat all) {
    return {all, all, all, all};
}

/// 0 on all four edges.
inline constexpr ui::EdgeInsets edgeInsetsZero{};
