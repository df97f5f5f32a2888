/*
 * Shows one input picture in a small tool window: the box is 192 pixels wide inside an 8-pixel
 * margin, and the window's height follows the picture that inputPreview returns.
 */
#include "composer/windows/picturepreviewwindow.h"

#include "composer/composerparameters.h"
#include "platform/tr.h"

#include <QLabel>
#include <QPixmap>

namespace vellumo {

namespace {
constexpr int kMargin = 8;
} // namespace

PicturePreviewWindow::PicturePreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), m_box(new QLabel(this)) {
    setWindowTitle(Tr::tr("图片预览"));
    setObjectName(QStringLiteral("picturePreview"));
    m_box->setAccessibleName(Tr::tr("图片预览"));
    m_box->setGeometry(kMargin, kMargin, 192, 192);
    setFixedSize(192 + 2 * kMargin, 192 + 2 * kMargin);
}

void PicturePreviewWindow::showPicture(const QString& path) {
    const auto picture = inputPreview(path);
    const QImage image = picture ? picture.value() : QImage();
    // A picture that cannot be read keeps a 192-pixel box; otherwise a 300-pixel-high picture
    // gives a 316-pixel window.
    const int height = image.isNull() ? 192 : image.height();
    m_box->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    m_box->setFixedHeight(height);
    setFixedSize(192 + 2 * kMargin, height + 2 * kMargin);
    // Showing and raising on every call brings the window forward for each click.
    show();
    raise();
}

} // namespace vellumo
