/*
 * Returns the mirror of an alignment by scanning a fixed table of eight pairs; any alignment the
 * table does not list comes back as the centre.
 */
#include "trellis/foundation/AlignmentOpposite.h"

#include <array>
#include <utility>

ui::Alignment opposite(ui::Alignment alignment) {
    using A = ui::Alignment;
    // Tried in this order; the first match decides.
    static constexpr std::array table{
        std::pair{A::top(), A::bottom()},
        std::pair{A::leading(), A::trailing()},
        std::pair{A::bottom(), A::top()},
        std::pair{A::trailing(), A::leading()},
        std::pair{A::topLeading(), A::bottomTrailing()},
        std::pair{A::topTrailing(), A::bottomLeading()},
        std::pair{A::bottomLeading(), A::topTrailing()},
        std::pair{A::bottomTrailing(), A::topLeading()},
    };
    for (const auto& [from, to] : table)
        if (alignment == from)
            return to;
    // Reached for the centre itself and for every alignment the table lacks.
    return A::center();
}
