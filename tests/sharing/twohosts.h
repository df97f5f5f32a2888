#pragma once

#include "app/devicepanel.h"
#include "app/feederworkflow.h"
#include "app/scanworkflow.h"
#include "support/mainwindowfixture.h"
#include "support/scopedenv.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vellumo::test {

/// One machine of a sharing test: a main window on its own loopback addresses and program folder.
struct Machine : WindowDoubles {
    Machine(const QStringList& addresses, const QString& settingsText, std::unique_ptr<Scanner> used, QtPump& pump)
        : scanner(std::move(used)) {
        home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n") + settingsText);
        window = std::make_unique<MainWindow>(services(pump, *scanner, addresses));
    }
    FakeScanner& fake() { return static_cast<FakeScanner&>(*scanner); }
    QComboBox* deviceList() { return window->devices().deviceList(); }
    /// Chooses the device-list entry of this value; false when there is none.
    bool choose(int value) {
        const int at = deviceList()->findData(value);
        deviceList()->setCurrentIndex(at);
        return at >= 0;
    }

    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<MainWindow> window;
};

inline std::unique_ptr<FakeScanner> fakeScanner(const QString& source) {
    auto scanner = std::make_unique<FakeScanner>();
    scanner->sources = {source};
    return scanner;
}

inline const QString kHostAddress = QStringLiteral("127.0.0.2");
inline const QString kClientAddress = QStringLiteral("127.0.0.3");
/// The host's share password, and the client's settings line that remembers it.
inline const QString kPassword = QStringLiteral("abcd-efgh-jkmn-pqrs");
inline const QString kHostPassword = QStringLiteral("共享密钥=") + kPassword + "\n";
inline const QString kRemembered = QStringLiteral("共享密码127.0.0.2=") + kPassword + "\n";
inline const QString kShared = QStringLiteral("共享=1\n共享名=前台\n共享机器=Demo A\x01\n") + kHostPassword;
inline const QString kRemoteEntry = QStringLiteral("前台") + QChar(5) + QStringLiteral("Demo A");

/// A host sharing "Demo A" on 127.0.0.2 and a searching client on 127.0.0.3.
class TwoHosts : public ::testing::Test {
protected:
    explicit TwoHosts(const QString& hostSettings = kShared, std::unique_ptr<Scanner> hostScanner = fakeScanner("Demo A"),
                      const QString& clientSettings = kRemembered)
        : host({kHostAddress}, hostSettings, std::move(hostScanner), pump),
          client({kClientAddress}, QStringLiteral("搜索共享=1\n") + clientSettings, fakeScanner("Client scanner"), pump) {
        host.window->scanning().refresh();
    }
    /// "刷新" on the client: its own scanner, then the search.
    void search() { client.window->devices().refresh()->click(); }
    /// Runs both machines' events until the client's jobs have ended and its page is free.
    bool settleClient() {
        return QTest::qWaitFor(
            [this] {
                return client.window->document().checkFree() &&
                       client.window->feeder().idCard().state() == IdCard::State::Idle;
            },
            20000);
    }
    QStringList clientEntries() {
        QStringList texts;
        for (const DeviceEntry& entry : client.window->devices().entries())
            texts << entry.text + "=" + QString::number(entry.value);
        return texts;
    }

    ScopedEnv scale{"VELLUMO_TIME_SCALE", "0.05"};
    QtPump pump;
    Machine host;
    Machine client;
};

} // namespace vellumo::test
