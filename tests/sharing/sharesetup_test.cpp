/*
 * Drives the share setup and network choice dialogs through the main window of test machines.
 * whenOpen queues a zero-delay timer before the call that opens a modal dialog, so the callback
 * runs inside that dialog's event loop and the blocking call returns only once the callback clicks
 * OK or closes it. The ShareSetup machine starts with a stored share name, a shared list naming
 * Scanner B and a scanner that no longer exists, three local scanners, and a remote device that
 * must not be offered. The tests cover listing and storing ticks, making and renewing the
 * password, an empty setup, accessible names and choosing the network to search.
 */
#include "sharing/twohosts.h"

#include "app/mainmenubar.h"
#include "sharing/sharemessage.h"
#include "support/buttons.h"
#include "ui/networkchoicedialog.h"
#include "ui/sharesetupdialog.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// Runs `act` on the modal window of type W once it is open.
template <typename W>
void whenOpen(std::function<void(W&)> act) {
    // The timer fires only once the caller has entered the dialog's event loop, so whenOpen must
    // be called before the trigger; a failed ASSERT here leaves only this lambda.
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        act(*window);
    });
}

class ShareSetup : public ::testing::Test {
protected:
    ShareSetup() {
        machine.fake().sources = {"Scanner A", "Scanner B", "Scanner C"};
        // Refreshing makes the window read the fake sources before any dialog lists them.
        machine.window->scanning().refresh();
        // A remote scanner from an earlier search is not offered for sharing.
        machine.window->devices().addDevices({{QStringLiteral("前台") + QChar(5) + "Remote", 100}});
    }
    ScopedEnv scale{"VELLUMO_TIME_SCALE", "0.01"};
    QtPump pump;
    // Each stored scanner name ends with 0x01; "Gone" is no local source, so it is neither listed
    // nor ticked.
    Machine machine{{"127.0.0.2"}, QStringLiteral("共享名=旧名\n共享机器=Scanner B\x01Gone\x01\n"), fakeScanner("x"), pump};
};

TEST_F(ShareSetup, ListsLocalScannersWithTheSharedOnesTickedAndStoresTheTicked) {
    QStringList listed;
    QStringList ticked;
    whenOpen<ShareSetupDialog>([&](ShareSetupDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "IP网段选择");
        EXPECT_EQ(dialog.shareNameField()->text(), "旧名");
        for (int i = 0; i < dialog.scannerList()->count(); ++i)
            listed << dialog.scannerList()->item(i)->text();
        ticked = dialog.tickedScanners();
        dialog.shareNameField()->setText("新名");
        dialog.scannerList()->item(0)->setCheckState(Qt::Checked);
        dialog.scannerList()->item(1)->setCheckState(Qt::Unchecked);
        findButton(&dialog, QStringLiteral("确定"))->click();
    });
    machine.window->menus().items().shareSetup->trigger();

    EXPECT_EQ(listed, (QStringList{"Scanner A", "Scanner B", "Scanner C"}));
    EXPECT_EQ(ticked, QStringList{"Scanner B"});
    EXPECT_EQ(machine.settings.text("共享名"), "新名");
    // After OK only Scanner A is ticked, so the stored value is that one name with its 0x01
    // terminator.
    EXPECT_EQ(machine.settings.text("共享机器"), QStringLiteral("Scanner A\x01"));
    EXPECT_EQ(machine.window->shareName(), "新名");
}

// Turning sharing on the first time makes the password; the window shows it and makes a new one.
TEST_F(ShareSetup, SharingOnMakesAPasswordTheWindowShowsAndRenews) {
    EXPECT_EQ(machine.settings.find("共享密钥"), std::nullopt);
    machine.window->menus().items().shareScanner->setChecked(true);
    const QString made = machine.settings.text("共享密钥");
    // 19 characters is four groups of four joined by three dashes.
    ASSERT_EQ(made.size(), 19);
    // Switching off and on again must reuse the stored password, not make another.
    machine.window->menus().items().shareScanner->setChecked(false);
    machine.window->menus().items().shareScanner->setChecked(true);
    EXPECT_EQ(machine.settings.text("共享密钥"), made) << "made once";

    QString shown;
    QString renewed;
    whenOpen<ShareSetupDialog>([&](ShareSetupDialog& dialog) {
        shown = dialog.passwordField()->text();
        findButton(&dialog, QStringLiteral("生成新密码"))->click();
        renewed = dialog.passwordField()->text();
        findButton(&dialog, QStringLiteral("确定"))->click();
    });
    machine.window->menus().items().shareSetup->trigger();
    EXPECT_EQ(shown, made);
    EXPECT_NE(renewed, made);
    EXPECT_EQ(machine.settings.text("共享密钥"), renewed);
}

// With an empty name and no scanners, the shared-scanner key is written with an empty value, not
// left out.
TEST_F(ShareSetup, AnEmptyNameBeforeAnySearchLeavesNoNameInEffect) {
    machine.window->sharing().applySetup(QString(), {});
    EXPECT_EQ(machine.window->shareName(), "");
    EXPECT_EQ(machine.settings.text("共享名"), "");
    EXPECT_EQ(machine.settings.find("共享机器"), QString());
}

TEST_F(ShareSetup, EveryControlIsReachableByItsCaption) {
    ShareSetupDialog setup({"Scanner A"}, {}, QString());
    NetworkChoiceDialog choice({"127.0.0.2"});
    for (QWidget* dialog : {static_cast<QWidget*>(&setup), static_cast<QWidget*>(&choice)}) {
        QStringList names;
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            // Static labels are skipped, so each caption must be the accessible name of a control
            // itself.
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(child);
            if (node && node->role() != QAccessible::StaticText)
                names << node->text(QAccessible::Name);
        }
        const QStringList captions = dialog == &setup ? QStringList{"设置共享名：", "设置共享设备", "共享密码：", "生成新密码", "确定"}
                                                      : QStringList{"请选择网络：", "确定"};
        for (const QString& caption : captions)
            EXPECT_TRUE(names.contains(caption)) << caption.toStdString();
    }
}

/// A client with two addresses chooses the network of its search.
class NetworkChoice : public ::testing::Test {
protected:
    ScopedEnv scale{"VELLUMO_TIME_SCALE", "0.01"};
    QtPump pump;
    // The host shares Scanner A; the client has two addresses and searching turned on.
    Machine host{{"127.0.0.2"}, QStringLiteral("共享=1\n共享机器=Scanner A\x01\n"), fakeScanner("Scanner A"), pump};
    // The socket binds the first address, the one searched from below.
    Machine client{{"127.0.0.3", "127.0.9.3"}, QStringLiteral("搜索共享=1\n"), fakeScanner("Mine"), pump};
};

TEST_F(NetworkChoice, TheChosenAddressIsSearchedAndClosingSearchesNothing) {
    // The host must know its local scanners before it can answer a search with one.
    host.window->scanning().refresh();
    QStringList offered;
    whenOpen<NetworkChoiceDialog>([&](NetworkChoiceDialog& dialog) {
        for (int i = 0; i < dialog.addressList()->count(); ++i)
            offered << dialog.addressList()->itemText(i);
        dialog.close();
    });
    // Closing the choice dialog leaves no chosen address, and no host is found.
    client.window->sharing().search();
    EXPECT_EQ(offered, (QStringList{"127.0.0.3", "127.0.9.3"}));
    EXPECT_EQ(client.window->sharing().node().chosenAddress, "");
    EXPECT_EQ(client.window->sharing().node().hosts().size(), 0);

    whenOpen<NetworkChoiceDialog>([](NetworkChoiceDialog& dialog) {
        findButton(&dialog, QStringLiteral("确定"))->click();
    });
    client.window->sharing().search();
    EXPECT_EQ(client.window->sharing().node().chosenAddress, "127.0.0.3");
    EXPECT_EQ(client.window->sharing().node().hosts().size(), 1);
}

} // namespace
} // namespace vellumo::test
