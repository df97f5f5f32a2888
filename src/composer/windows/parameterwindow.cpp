/*
 * Builds one parameter window for a compose axis: a box for the fixed side, a box for the maximum
 * side, and a start button that passes their integer values to ComposerSession::compose. Each box
 * rewrites its own text through clampedParameterText whenever it changes.
 */
#include "composer/windows/parameterwindow.h"

#include "composer/composerparameters.h"
#include "composer/composersession.h"
#include "platform/tr.h"
#include "settings/settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vellumo {

ParameterWindow::ParameterWindow(ComposeAxis axis, ComposerSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_axis(axis), m_session(session) {
    const bool isLong = axis == ComposeAxis::Long;
    setWindowTitle(isLong ? Tr::tr("长图合成") : Tr::tr("宽图合成"));
    setObjectName(isLong ? QStringLiteral("longParameters") : QStringLiteral("wideParameters"));
    auto* grid = new QGridLayout(this);
    // A4 pages at 150 dpi are 1240 pixels wide; the longest side a picture may have is the limit.
    const QString fixedCaption = isLong ? Tr::tr("固定宽度") : Tr::tr("固定高度");
    const QString maximumCaption = isLong ? Tr::tr("最大高度") : Tr::tr("最大宽度");
    // The two boxes take grid rows 0 and 1; the start button spans all three columns of row 2.
    m_fixed = addBox(fixedCaption, QStringLiteral("1240"), 0);
    m_maximum = addBox(maximumCaption, QStringLiteral("30000"), 1);
    auto* startButton = new QPushButton(Tr::tr("开始合成"), this);
    grid->addWidget(startButton, 2, 0, 1, 3);
    connect(startButton, &QPushButton::clicked, this, &ParameterWindow::start);
}

QLineEdit* ParameterWindow::addBox(const QString& caption, const QString& initial, int row) {
    // layout() is the grid made in the constructor, so addBox works only after that grid exists.
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* box = new QLineEdit(initial, this);
    box->setAccessibleName(caption);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(new QLabel(Tr::tr("(最大为30000)"), this), row, 2);
    // Setting the clamped text emits textChanged again; on that pass the text already equals its
    // clamped form, so the loop stops.
    connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        const QString clamped = clampedParameterText(text);
        if (clamped != text)
            box->setText(clamped);
    });
    return box;
}

void ParameterWindow::start() {
    m_session.compose(m_axis, toInteger(m_fixed->text()), toInteger(m_maximum->text()));
}

} // namespace vellumo
