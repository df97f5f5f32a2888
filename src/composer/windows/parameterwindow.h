#pragma once

#include "composer/compositionplan.h"

#include <QWidget>

class QLineEdit;

namespace vellumo {

class ComposerSession;

/// "长图合成" (fixed width, maximum height) or "宽图合成" (maximum width, fixed height): two
/// boxes kept within 1 … 30000 and "开始合成".
class ParameterWindow final : public QWidget {
    Q_OBJECT
public:
    ParameterWindow(ComposeAxis axis, ComposerSession& session, QWidget* parent);

    QLineEdit* fixedBox() const { return m_fixed; }
    QLineEdit* maximumBox() const { return m_maximum; }
    void start();

private:
    QLineEdit* addBox(const QString& caption, const QString& initial, int row);

    ComposeAxis m_axis;
    ComposerSession& m_session;
    QLineEdit* m_fixed = nullptr;
    QLineEdit* m_maximum = nullptr;
};

} // namespace vellumo
