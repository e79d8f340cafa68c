/*
 * A TextEditor is a multiline TextInput over the bound text, with its selection binding and a
 * minimum height taken from the environment.
 */
#include "platform/views/controls/TextEditor.h"

namespace ui {

View TextEditor::body(Context& cx) const {
    return TextInput({.source = stringTextSource(text_),
                      .multiline = true,
                      .selection = selection_,
                      .minimumHeight = cx.environment(env::textEditorMinimumHeight)});
}

} // namespace ui
