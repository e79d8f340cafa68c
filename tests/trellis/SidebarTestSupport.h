#pragma once
// Tabs and look readers shared by the sidebar, section and tab tests.
#include "platform/views/core/Component.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/DisplayList.h"
#include "platform/views/drawing/Image.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// A tab of the tests: compared and hashed by its number.
struct DemoTab {
    int number = 0;
    std::string name;
    bool indicator = false;

    int id() const { return number; }
    std::string title() const { return name; }
    ui::Image image() const { return ui::Image::system("gearshape.fill"); }
    bool hasIndicator() const { return indicator; }
    bool operator==(const DemoTab& other) const { return number == other.number; }
    std::size_t hashValue() const { return static_cast<std::size_t>(number); }
};

inline std::vector<DemoTab> threeTabs() {
    return {{1, "General"}, {2, "Icons"}, {3, "More"}};
}

/// Where the caller's selection lives, so a test can read and change it from outside.
struct SelectionBox {
    DemoTab selected;
    std::vector<int> writes;
};

inline bool near(double a, double b) {
    return std::abs(a - b) < 0.01;
}
inline bool nearRect(const ui::Rect& a, const ui::Rect& b) {
    return near(a.minX(), b.minX()) && near(a.minY(), b.minY()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

/// What a row shows of its state: the fill behind its whole frame (its alpha, layer opacities
/// included) and whether the selected row's outline is drawn around it.
struct RowLook {
    std::optional<double> fillAlpha;
    bool outlined = false;
    friend bool operator==(const RowLook&, const RowLook&) = default;
};

inline RowLook lookOf(ui::TestHost& host, const ui::Element* row) {
    RowLook look;
    const ui::Rect frame = host.frame(row);
    std::vector<double> opacities{1};
    for (const ui::dl::Command& command : host.commandsOf(row)) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
            opacities.push_back(opacities.back() * layer->opacity);
        } else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                   std::holds_alternative<ui::dl::PushTransform>(command) ||
                   std::holds_alternative<ui::dl::PushMask>(command)) {
            opacities.push_back(opacities.back());
        } else if (std::holds_alternative<ui::dl::Pop>(command)) {
            if (opacities.size() > 1)
                opacities.pop_back();
        } else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
            const auto* color = std::get_if<ui::RGBA>(&fill->paint);
            if (color && nearRect(fill->path.boundingRect(), frame))
                look.fillAlpha = color->alpha * opacities.back();
        } else if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command)) {
            if (nearRect(stroke->path.boundingRect(), frame.insetBy(0.5, 0.5)))
                look.outlined = true;
        }
    }
    return look;
}
