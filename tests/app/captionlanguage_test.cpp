#include "support/mainwindowfixture.h"
#include "app/splitwindow.h"
#include "platform/interfacelanguage.h"
#include "support/scopedtranslation.h"
#include "ui/addpictureswindow.h"
#include "ui/cropwindow.h"
#include "ui/customnamedialog.h"
#include "ui/feederpromptwindow.h"
#include "ui/networkchoicedialog.h"
#include "ui/pdfcomposewindow.h"
#include "ui/sharesetupdialog.h"
#include "ui/updatewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace vellumo::test {
namespace {

/// A caption on the screen: its text, and the width it needs against the width it has.
struct Caption {
    QString text;
    QString where;
    int needed = 0;
    int room = 0;
};

/// The width from a control's left edge to its right edge or to the next visible control on its
/// row (covering half its height) that starts inside it: what a caption can use without being covered.
int uncovered(const QWidget* w) {
    int limit = w->geometry().right() + 1;
    for (const QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int overlap = std::min(w->geometry().bottom(), other->geometry().bottom()) - std::max(w->y(), other->y()) + 1;
        const bool sameRow = 2 * overlap >= std::min(w->height(), other->height());
        if (other != w && other->isVisible() && sameRow && other->x() > w->x())
            limit = std::min(limit, other->x());
    }
    return std::min(limit, w->parentWidget()->contentsRect().right() + 1) - w->x();
}

/// Every caption of the window's visible labels, buttons, check boxes and group titles. A group's
/// title has the box's width less the frame; the others need their own size hint.
QList<Caption> shownCaptions(QWidget* window) {
    QList<Caption> captions;
    const auto whereOf = [](const QWidget* w) {
        return QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(w->metaObject()->className())).arg(w->x()).arg(w->y());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap())
            captions.append({label->text(), whereOf(w), label->sizeHint().width(), uncovered(label)});
        else if (auto* button = qobject_cast<QPushButton*>(w); button && !button->text().isEmpty()) {
            // The text with the style's margin and frame (the size hint adds a floor of 80 pixels).
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                               button->style()->pixelMetric(QStyle::PM_ButtonMargin) +
                               2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            captions.append({button->text(), whereOf(w), needed, uncovered(button)});
        } else if (auto* other = qobject_cast<QAbstractButton*>(w); other && !other->text().isEmpty()) {
            const bool onToolbar = qobject_cast<QToolBar*>(other->parentWidget()) != nullptr;
            // A toolbar lays its buttons out itself: what counts there is that the button lies inside the bar.
            const int room = onToolbar ? other->parentWidget()->width() - other->x() : uncovered(other);
            captions.append({other->text(), whereOf(w), onToolbar ? other->width() : other->sizeHint().width(), room});
        } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty())
            captions.append({group->title(), whereOf(w), group->fontMetrics().horizontalAdvance(group->title()) + 16,
                             group->width()});
    }
    return captions;
}

bool hasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

struct Opened : MainWindowFixture {
    Opened() {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
        open();
        window->show();
        QApplication::processEvents();
    }
};

// Under an English locale the main window reads in English and no caption is cut off.
TEST(CaptionLanguage, InEnglishEveryCaptionIsEnglishAndFits) {
    const auto language = chooseInterfaceLanguage({}, "", "", "en_GB.UTF-8");
    ASSERT_TRUE(language.ok());
    const ScopedTranslation installed(*language);
    Opened f;

    const QList<Caption> captions = shownCaptions(f.window.get());
    ASSERT_GT(captions.size(), 40);
    for (const Caption& c : captions) {
        EXPECT_FALSE(hasChinese(c.text)) << c.where.toStdString() << ": " << c.text.toStdString();
        EXPECT_LE(c.needed, c.room) << c.where.toStdString() << " cuts off \"" << c.text.toStdString() << "\"";
    }
    for (const QAction* action : f.window->findChildren<QAction*>())
        EXPECT_FALSE(hasChinese(action->text())) << action->text().toStdString();
    EXPECT_FALSE(hasChinese(f.window->windowTitle())) << f.window->windowTitle().toStdString();
}

// Without a locale (C) the captions are the Chinese ones, and the Chinese layout cuts none off either.
TEST(CaptionLanguage, InTheCLocaleTheCaptionsAreChinese) {
    const auto language = chooseInterfaceLanguage({}, "", "", "C");
    ASSERT_TRUE(language.ok());
    const ScopedTranslation installed(*language);
    Opened f;

    QStringList texts;
    for (const Caption& c : shownCaptions(f.window.get())) {
        texts << c.text;
        EXPECT_LE(c.needed, c.room) << c.where.toStdString() << " cuts off \"" << c.text.toStdString() << "\"";
    }
    for (const char* caption : {"刷新", "手动保存", "保存并打开目录", "扫描设备", "保存设置", "普通扫描", "亮度"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(caption))) << caption;
}

// The windows opened from the main window read in English too, none with a caption cut off.
TEST(CaptionLanguage, InEnglishTheDialogsCaptionsAreEnglishAndFit) {
    const ScopedTranslation installed(InterfaceLanguage::English);
    TempHome home;
    Settings settings(home.program());
    ScriptedPrompts prompts;
    NamingState naming;
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"feeder prompt", [] { return std::make_unique<FeederPromptWindow>(nullptr); }},
        {"update", [] { return std::make_unique<UpdateWindow>(nullptr); }},
        {"network choice", [] { return std::make_unique<NetworkChoiceDialog>(QStringList{"127.0.0.1"}, nullptr); }},
        {"custom name", [&] { return std::make_unique<CustomNameDialog>(settings, naming, prompts, nullptr); }},
        {"share setup", [] { return std::make_unique<ShareSetupDialog>(QStringList{"test:0"}, QStringList{}, "", nullptr); }},
        {"crop", [&] { return std::make_unique<CropWindow>(page, nullptr); }},
        {"split", [&] { return std::make_unique<SplitWindow>(page, SplitOpening{SplitKind::Quarters, false},
                                                             SplitWindow::Services{prompts, {}}, nullptr); }},
        {"add pictures", [&] { return std::make_unique<AddPicturesWindow>(prompts, [] { return 0; }, nullptr); }},
        {"PDF", [&] { return std::make_unique<PdfComposeWindow>(QStringList{}, prompts, home.program(), nullptr); }},
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QApplication::processEvents();
        EXPECT_FALSE(hasChinese(window->windowTitle())) << name << ": " << window->windowTitle().toStdString();
        for (const Caption& c : shownCaptions(window.get())) {
            EXPECT_FALSE(hasChinese(c.text)) << name << ", " << c.where.toStdString() << ": " << c.text.toStdString();
            EXPECT_LE(c.needed, c.room) << name << ", " << c.where.toStdString() << " cuts off \"" << c.text.toStdString() << "\"";
        }
    }
}

} // namespace
} // namespace vellumo::test
