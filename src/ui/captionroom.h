#pragma once

class QWidget;

namespace vellumo {

/// Gives every visible label, button and check box below `root` whose caption needs more width
/// than its design place (a translated caption, measured with the font's metrics) the room it
/// needs: the free room to its right on its row, then the free room to its left, then width taken
/// from an input field on its row (kept at `kFieldMinimum` pixels or more), the controls between
/// moving along. Captions that fit keep their design places.
void giveCaptionsRoom(QWidget* root);

/// The width the caption of a label, button or check box needs; 0 for other widgets and for
/// buttons on a toolbar, which the toolbar lays out itself.
int captionWidth(const QWidget* control);

/// The room a control's caption has: its width, up to the next control on its row that starts
/// inside it (labels here often reach under the field they name).
int captionRoom(const QWidget* control);

inline constexpr int kFieldMinimum = 40;

} // namespace vellumo
