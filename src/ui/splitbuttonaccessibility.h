#pragma once

class QMenu;
class QToolButton;

namespace vellumo {

/// Gives `button` a drop-down arrow with `menu` beside its own press.
///
/// Qt offers such a button to assistive tools with "ShowMenu" as its only action, so a reader
/// or test tool could open the menu but never press the button itself ("证件复印" could not
/// start an ID card). The button is offered with "Press" first and "ShowMenu" second; both run
/// after the call returns, because either may open a modal window while the assistive tool
/// waits for the answer.
void attachDropDown(QToolButton* button, QMenu* menu);

} // namespace vellumo
