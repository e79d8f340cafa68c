#pragma once
// The kit's one-line text field: a value shown and edited through a format style, in the
// platform's text field without its bezel, dressed in the kit's hover look (horizontal padding,
// minimum height, a quiet fill that deepens under the pointer).
//
// While the field is on screen it keeps a local key-down monitor, held in `EventMonitorManager`
// under the field's `id`, that first hands every key-down to the kit's modal window when that
// window is the key window (recognised by its document-window animation behaviour), and then
// swallows Command-W, which closes the modal even while the field has the keyboard.
//
//     TrellisTextField("", hex.binding(),
//     StringFormatStyle::hex(StringFormatStyle::HexStrategy::uppercasedWithWell()))
//         .onSubmit(apply)
//     TrellisTextField::verbatim("Name", name.binding(), ui::Text("Required"))
#include "platform/appkit/events/Event.h"
#include "platform/foundation/UUID.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/TextInput.h"
#include "trellis/foundation/StringFormatStyle.h"

#include <functional>
#include <optional>
#include <string>

class TrellisTextField final : public ui::Component<TrellisTextField> {
  public:
    using LabelBuilder = std::function<ui::View()>;

    // ---- a value through a format style -----------------------------------------------------------
    /// The designated form: the value, its format, the prompt and the label's builder.
    template <class Value, ui::ParseableFormatStyle<Value> Format>
    TrellisTextField(ui::Binding<std::optional<Value>> value, Format format, std::optional<ui::Text> prompt,
                     LabelBuilder label)
        : TrellisTextField(ui::formattedTextSource(std::move(value), std::move(format)), std::move(prompt),
                           std::move(label)) {}
    /// The label is the localised text of `titleKey`.
    template <class Value, ui::ParseableFormatStyle<Value> Format>
    TrellisTextField(const ui::LocalizedStringKey& titleKey, ui::Binding<std::optional<Value>> value,
                     Format format, std::optional<ui::Text> prompt = std::nullopt)
        : TrellisTextField(std::move(value), std::move(format), std::move(prompt), keyLabel(titleKey)) {}
    /// The label is `title` as it is.
    template <class Value, ui::ParseableFormatStyle<Value> Format>
    static TrellisTextField verbatim(std::string title, ui::Binding<std::optional<Value>> value,
                                     Format format, std::optional<ui::Text> prompt = std::nullopt) {
        return TrellisTextField(std::move(value), std::move(format), std::move(prompt),
                                verbatimLabel(std::move(title)));
    }

    // ---- a string, shown and taken back unchanged -------------------------------------------------
    TrellisTextField(ui::Binding<std::optional<std::string>> value, std::optional<ui::Text> prompt,
                     LabelBuilder label)
        : TrellisTextField(std::move(value), StringFormatStyle::identity(), std::move(prompt),
                           std::move(label)) {}
    TrellisTextField(const ui::LocalizedStringKey& titleKey, ui::Binding<std::optional<std::string>> value,
                     std::optional<ui::Text> prompt = std::nullopt)
        : TrellisTextField(std::move(value), std::move(prompt), keyLabel(titleKey)) {}
    static TrellisTextField verbatim(std::string title, ui::Binding<std::optional<std::string>> value,
                                     std::optional<ui::Text> prompt = std::nullopt) {
        return TrellisTextField(std::move(value), std::move(prompt), verbatimLabel(std::move(title)));
    }

    ui::View body(ui::Context& cx) const;

    /// The identifier made for this value: the key of its event monitor.
    const foundation::UUID& id() const { return id_; }
    const std::optional<ui::Text>& prompt() const { return prompt_; }

    /// The monitor's handler: forwards the key to the kit's modal window when it is the key
    /// window, and swallows Command-W there; every other event goes on unchanged.
    static std::optional<appkit::Event> handleKeyDown(const appkit::Event& event);

  private:
    TrellisTextField(std::shared_ptr<const ui::TextInputSource> source, std::optional<ui::Text> prompt,
                     LabelBuilder label)
        : source_(std::move(source)), prompt_(std::move(prompt)), label_(std::move(label)) {}
    static LabelBuilder keyLabel(const ui::LocalizedStringKey& titleKey);
    static LabelBuilder verbatimLabel(std::string title);

    std::shared_ptr<const ui::TextInputSource> source_;
    std::optional<ui::Text> prompt_;
    LabelBuilder label_;
    foundation::UUID id_;
};
