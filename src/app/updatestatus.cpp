/*
 * Shows the results of update checks on a status label and announces a new version found by the
 * automatic check. start begins the automatic check and a repeating timer. onAutomaticChecked sets
 * the label and download link and raises m_announce, and a later onTick beeps, stops the timer and
 * asks through askUpdate, unless ignoring updates is set. A manual check from the menu clears
 * m_announce and answers with prompts instead. The label click and the prompts open the link
 * through openDownload, which opens only a link that isOpenableLink accepts.
 */
#include "app/updatestatus.h"

#include "app/mainmenubar.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/timescale.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"
#include "ui/eventhooks.h"
#include "updates/weblink.h"

#include <QAction>
#include <QLabel>

namespace vellumo {

UpdateStatus::UpdateStatus(QLabel* label, const MainMenus& menus, Settings& settings, Prompts& prompts, Shell& shell,
                           UpdateCheck& check)
    : m_label(label), m_menus(menus), m_prompts(prompts), m_shell(shell), m_check(check),
      m_ignoreUpdates(settings, keys::kIgnoreUpdates) {
    // The window is parented to the label's top-level window; tests can overwrite this member
    // after construction.
    askUpdate = [this] { return UpdateWindow::ask(m_label->window()); };
    connect(&m_timer, &QTimer::timeout, this, &UpdateStatus::onTick);
    connect(&m_check, &UpdateCheck::automaticChecked, this, &UpdateStatus::onAutomaticChecked);
    connect(&m_check, &UpdateCheck::manualChecked, this, &UpdateStatus::onManualChecked);
}

void UpdateStatus::connectControls() {
    onLeftPress(m_label, [this] { openDownload(); });
    connect(m_menus.manualUpdate, &QAction::triggered, this, [this] { m_check.startManual(); });
}

void UpdateStatus::start(std::function<bool()> promotionWanted) {
    m_timer.start(scaledMs(kTickMs));
    m_check.startAutomatic(std::move(promotionWanted));
}

void UpdateStatus::showNewVersion(const QString& text, const QUrl& download) {
    m_label->setText(text);
    m_label->setCursor(Qt::PointingHandCursor);
    m_download = download;
}

void UpdateStatus::onAutomaticChecked(const UpdateOutcome& outcome) {
    switch (outcome.verdict) {
    case UpdateVerdict::Failed: m_label->setText(Tr::tr("网络连接失败,请手动更新")); break;
    case UpdateVerdict::UpToDate: m_label->setText(Tr::tr("已更新到最新版本")); break;
    case UpdateVerdict::NewVersion:
        showNewVersion(Tr::tr("发现新版本,点击查看"), outcome.download);
        // Set after the link is stored, so the tick that announces it can open the download.
        m_announce = true;
        break;
    }
}

/// A manual check never leads to the update window: it asks with its own message box.
void UpdateStatus::onManualChecked(const UpdateOutcome& outcome) {
    // Clearing this cancels an automatic announcement still waiting for its tick, so the user is
    // not asked twice.
    m_announce = false;
    switch (outcome.verdict) {
    case UpdateVerdict::Failed:
        m_prompts.message(Tr::tr("联网失败,请手动查看更新"), PromptIcon::Error);
        break;
    case UpdateVerdict::UpToDate:
        m_label->setText(Tr::tr("已更新到最新版本"));
        m_prompts.confirm(Tr::tr("已是最新版本"), PromptIcon::Information);
        break;
    case UpdateVerdict::NewVersion:
        showNewVersion(Tr::tr("发现新版本"), outcome.download);
        if (m_prompts.confirm(Tr::tr("发现新版本，点击确定查看\r\n") + outcome.notes, PromptIcon::Information))
            openDownload();
        break;
    }
}

void UpdateStatus::onTick() {
    // The tick goes on to the announcement test even after stopping, so a result that is already
    // in is still announced on this tick.
    if (m_check.isFinished())
        m_timer.stop();
    // With updates ignored, m_announce stays set and nothing is shown.
    if (!m_announce || m_ignoreUpdates.value())
        return;
    // Cleared, and the timer stopped, before the window is asked, so the announcement happens once
    // and no tick fires into it.
    m_announce = false;
    m_prompts.beep();
    m_timer.stop();
    answer(askUpdate());
}

void UpdateStatus::answer(UpdateChoice choice) {
    switch (choice) {
    case UpdateChoice::Download: openDownload(); break;
    case UpdateChoice::NotNow: break;
    case UpdateChoice::Ignore:
        // The stored setting and the menu check mark are kept in step; NotNow changes neither.
        m_ignoreUpdates.set(true);
        m_menus.ignoreUpdates->setChecked(true);
        break;
    }
}

void UpdateStatus::openDownload() {
    if (isOpenableLink(m_download))
        m_shell.open(m_download);
}

} // namespace vellumo
