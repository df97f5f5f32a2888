/*
 * Finds a window's first child push button whose caption matches exactly.
 */
#include "support/buttons.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace vellumo::test {

QPushButton* findButton(const QWidget* window, const QString& caption) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    // Non-fatal: the test goes on, so callers must check for nullptr.
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

} // namespace vellumo::test
