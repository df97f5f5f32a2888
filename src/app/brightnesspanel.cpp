/*
 * Builds the hidden brightness panel and drives its two pictures. open and follow store the full
 * page and a copy reduced to the before-picture's device-pixel size. Each slider, checkbox or
 * difference-field change adjusts only that reduced copy into the after-picture. finish adjusts
 * the full page once and reports the result through applied or refused. The slider runs 0 to 200
 * with 100 as no change, so every offset is the position minus 100.
 */
#include "app/brightnesspanel.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"
#include "ui/eventhooks.h"

#include <QCheckBox>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace vellumo {

using namespace placement;

BrightnessPanel::BrightnessPanel(QWidget* client, Settings& settings)
    : m_storedIgnoreWhite(settings, keys::kIgnoreWhite), m_storedDifference(settings, keys::kBrightnessDifference) {
    // build must run before connectControls, which connects to the widgets build creates.
    build(client);
    connectControls();
}

void BrightnessPanel::build(QWidget* client) {
    QFrame* p = m_panel = boxPanel(client, design::kBrightnessPanel, Tr::tr("亮度"));
    m_slider = place<QSlider>(p, {4, 4, 460, 24}, Qt::Horizontal);
    // Example: position 130 is an offset of +30 and position 0 an offset of -100.
    m_slider->setRange(0, 200);
    m_slider->setValue(100);
    m_slider->setAccessibleName(Tr::tr("亮度"));
    m_value = place<QLabel>(p, {194, 30, 80, 16});
    m_before = place<QLabel>(p, {4, 48, 224, 316});
    m_after = place<QLabel>(p, {240, 48, 224, 316});
    m_before->setScaledContents(true);
    m_after->setScaledContents(true);
    m_ignoreWhite = place<QCheckBox>(p, {4, 368, 80, 20}, Tr::tr("忽略白色"));
    m_allowedDifference = labelled<QLineEdit>(p, Tr::tr("允许差值："), {88, 367, 56, 20}, {144, 369, 32, 20});
    m_done = place<QPushButton>(p, {192, 368, 128, 20}, Tr::tr("完成"));
    m_cancel = place<QPushButton>(p, {336, 368, 128, 20}, Tr::tr("取消"));
    // The panel stays hidden until open; follow does nothing while it is hidden.
    p->hide();
}

void BrightnessPanel::connectControls() {
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // Shows the offset, not the position: position 75 shows "-25".
        m_value->setText(QString::number(position - 100));
        // Keys and clicks on the groove move the slider without a release.
        if (!m_slider->isSliderDown())
            showAfter();
    });
    // While dragging, the after-picture is recomputed only on release.
    connect(m_slider, &QSlider::sliderReleased, this, &BrightnessPanel::showAfter);
    connect(m_ignoreWhite, &QCheckBox::toggled, this, &BrightnessPanel::showAfter);
    connect(m_allowedDifference, &QLineEdit::textChanged, this, &BrightnessPanel::showAfter);
    connect(m_done, &QPushButton::clicked, this, &BrightnessPanel::finish);
    connect(m_cancel, &QPushButton::clicked, this, &BrightnessPanel::cancel);
}

void BrightnessPanel::open(const QImage& currentImage) {
    setPage(currentImage);
    // The unadjusted copy is set here because setValue(100) emits nothing when the slider already
    // stands at 100.
    m_after->setPixmap(QPixmap::fromImage(m_preview));
    m_slider->setValue(100);
    m_panel->show();
    m_panel->raise();
}

void BrightnessPanel::follow(const QImage& currentImage) {
    // A hidden panel ignores page changes; the next open reads the page afresh.
    if (m_panel->isHidden())
        return;
    setPage(currentImage);
    showAfter();
}

void BrightnessPanel::setPage(const QImage& page) {
    m_page = page;
    // Device pixels, so a 224 by 316 label at ratio 2 asks for 448 by 632.
    const QSize shown = m_before->size() * m_before->devicePixelRatioF();
    const bool larger = page.width() > shown.width() || page.height() > shown.height();
    // Only shrinks. A smaller page is kept as it is and stretched by the label's scaled contents,
    // which also ignore aspect ratio.
    m_preview = larger ? page.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : page;
    m_before->setPixmap(QPixmap::fromImage(m_preview));
}

BrightnessChange BrightnessPanel::change() const {
    return {m_slider->value() - 100, ignoreWhite(), allowedDifference()};
}

void BrightnessPanel::showAfter() {
    const auto adjusted = adjustBrightness(m_preview, change());
    // A failed adjustment empties the after-picture rather than keeping a stale one.
    m_after->setPixmap(adjusted ? QPixmap::fromImage(*adjusted) : QPixmap());
}

void BrightnessPanel::finish() {
    m_panel->hide();
    // Adjusts m_page, not the reduced preview. The slider is left where it is until the next open
    // resets it.
    auto adjusted = adjustBrightness(m_page, change());
    if (adjusted)
        Q_EMIT applied(std::move(adjusted).value());
    else
        Q_EMIT refused(adjusted.error());
}

void BrightnessPanel::cancel() {
    m_panel->hide();
    // Resetting emits valueChanged when the slider was elsewhere, so showAfter recomputes the
    // hidden after-picture.
    m_slider->setValue(100);
}

void BrightnessPanel::restore() {
    m_ignoreWhite->setChecked(m_storedIgnoreWhite.value());
    m_allowedDifference->setText(m_storedDifference.value());
}

void BrightnessPanel::connectStorage() {
    // Connected to clicked, not toggled, so setChecked in restore never writes the setting.
    connect(m_ignoreWhite, &QCheckBox::clicked, this, [this](bool on) { m_storedIgnoreWhite.set(on); });
    // The difference is stored when the field loses focus, not at each keystroke.
    onFocusOut(m_allowedDifference, [this] { m_storedDifference.set(m_allowedDifference->text()); });
}

bool BrightnessPanel::ignoreWhite() const {
    return m_ignoreWhite->isChecked();
}

int BrightnessPanel::allowedDifference() const {
    return toInteger(m_allowedDifference->text());
}

} // namespace vellumo
