/*
 * Applies the custom-name dialog's choices to the settings and the in-memory naming state, and
 * shows the dialog that offers them. The dialog is a fixed layout of a name field, two reset
 * options and three buttons. Each button calls choose, which passes the field's text and the daily
 * option to applyCustomNameChoice and closes the dialog only when that returns true.
 */
#include "ui/customnamedialog.h"

#include "collection/filenaming.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "ui/captionroom.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vellumo {

bool applyCustomNameChoice(CustomNameChoice choice, const QString& name, bool dailyReset, Settings& settings,
                           NamingState& naming, Prompts& prompts) {
    // Trimmed once, here: the settings file trims what it stores, so memory must hold the same
    // name, and a name of only spaces is no name.
    const QString trimmed = name.trimmed();
    switch (choice) {
    case CustomNameChoice::Save:
        // Checks run blank first, then usableCustomName; either refusal shows its message, writes
        // nothing and keeps the dialog open.
        if (trimmed.isEmpty()) {
            prompts.message(Tr::tr("请输入自定义名称"), PromptIcon::Error);
            return false;
        }
        if (const Status usable = usableCustomName(trimmed); !usable) {
            prompts.message(usable.error(), PromptIcon::Error);
            return false;
        }
        // Settings are written first, then the same trimmed name and reset choice go into memory
        // with custom naming switched on.
        TextSetting(settings, keys::kCustomName).set(trimmed);
        Setting<NameCounterReset>(settings, keys::kCustomReset)
            .set(dailyReset ? NameCounterReset::Daily : NameCounterReset::Never);
        naming.customName = trimmed;
        naming.dailyReset = dailyReset;
        naming.customNaming = true;
        return true;
    case CustomNameChoice::AutomaticNaming:
        // Only the switch and the stored name change; naming.customName and the stored reset
        // choice keep their values.
        naming.customNaming = false;
        TextSetting(settings, keys::kCustomName).set(QString());
        return true;
    case CustomNameChoice::Cancel:
        return true;
    }
    // Reached only with a value outside the three choices; it too closes the dialog.
    return true;
}

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const QRect& place) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(place);
    // With auto-default off, Enter in the dialog presses none of these buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

CustomNameDialog::CustomNameDialog(Settings& settings, NamingState& naming, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_naming(naming), m_prompts(prompts) {
    setWindowTitle(Tr::tr("自定义命名"));
    setFixedSize(330, 150);
    auto* hint = new QLabel(Tr::tr("请输入自定义名称,请勿出现* ? \\ / | : \" < >等符号"), this);
    hint->setGeometry(12, 10, 306, 20);
    auto* label = new QLabel(Tr::tr("自定义名称："), this);
    label->setGeometry(12, 42, 80, 22);
    m_name = new QLineEdit(this);
    m_name->setGeometry(96, 42, 220, 22);
    m_name->setAccessibleName(label->text());
    label->setBuddy(m_name);

    m_daily = new QRadioButton(Tr::tr("每日自动重置"), this);
    m_daily->setGeometry(12, 76, 140, 22);
    m_never = new QRadioButton(Tr::tr("不自动重置"), this);
    m_never->setGeometry(170, 76, 140, 22);
    auto* options = new QButtonGroup(this);
    options->addButton(m_daily);
    options->addButton(m_never);
    // No reset is the preselected option, so dailyReset is false unless the user picks the daily
    // one.
    m_never->setChecked(true);

    connect(button(this, Tr::tr("保存"), {12, 112, 96, 26}), &QPushButton::clicked, this,
            [this] { choose(CustomNameChoice::Save); });
    connect(button(this, Tr::tr("自动命名"), {116, 112, 96, 26}), &QPushButton::clicked, this,
            [this] { choose(CustomNameChoice::AutomaticNaming); });
    connect(button(this, Tr::tr("取消"), {220, 112, 96, 26}), &QPushButton::clicked, this,
            [this] { choose(CustomNameChoice::Cancel); });
    giveCaptionsRoom(this);
}

void CustomNameDialog::choose(CustomNameChoice choice) {
    // A refused save returns false and leaves the dialog open; Cancel rejects, the other two
    // choices accept.
    if (applyCustomNameChoice(choice, m_name->text(), m_daily->isChecked(), m_settings, m_naming, m_prompts))
        choice == CustomNameChoice::Cancel ? reject() : accept();
}

} // namespace vellumo
