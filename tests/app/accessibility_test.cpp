#include "support/mainwindowfixture.h"
#include "app/splitwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMultiHash>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace vellumo::test {
namespace {

/// Every accessible name with the roles of the nodes that carry it.
void collectNames(QAccessibleInterface* node, QMultiHash<QString, QAccessible::Role>& names, int depth = 0) {
    if (!node || depth > 40)
        return;
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty())
        names.insert(name, node->role());
    for (int i = 0; i < node->childCount(); ++i)
        collectNames(node->child(i), names, depth + 1);
}

/// A control is reachable by its caption when a node other than a label carries it: a field
/// named only by the label beside it is not.
bool reachableControl(const QMultiHash<QString, QAccessible::Role>& names, const QString& caption) {
    const QList<QAccessible::Role> roles = names.values(caption);
    return std::any_of(roles.begin(), roles.end(), [](QAccessible::Role role) { return role != QAccessible::StaticText; });
}

// Screen readers and automation find every control by the caption a user sees.
TEST(Accessibility, EveryControlIsReachableByItsCaption) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    f.open();
    f.window->show();
    QApplication::processEvents();

    QMultiHash<QString, QAccessible::Role> names;
    collectNames(QAccessible::queryAccessibleInterface(f.window.get()), names);

    const char* captions[] = {
        "普通扫描", "普通复印", "证件复印", "自动输稿模式", "连续扫描证件", "分割保存", "打开保存目录", "PDF合成",
        "自营商城", "帮助中心", "联系客服", "识别图中文字",
        "选择输入设备：", "刷新", "色彩模式：", "扫描分辨率：", "扫描纸张尺寸：", "扫描宽度：", "扫描高度：",
        "启用扫描叠加模式", "透明颜色：", "加入背景：", "宽度：", "高度：",
        "保存位置：", "保存格式：", "图片质量：", "手动保存", "保存并打开目录", "序号", "地址",
        "裁减", "旋转90°", "旋转270°", "自由旋转", "1:1", "缩放显示", "亮度", "自动裁切", "导入图片", "扫描后自动裁切",
        "菜单", "检测", "调试", "关闭", "选项", "色差值", "背景色差值", "获取背景数据", "背景矫正模式",
        "普通扫描自动保存", "证件扫描自动保存", "证件复印自动保存", "提示界面", "自定义命名", "PDF文字识别", "识别文字", "自动调整",
        "0度", "90度", "180度", "270度", "输稿器模式1", "输稿器模式2", "共享扫描仪", "设置共享设备",
        "搜索共享扫描仪", "关于", "声明", "手动更新", "忽略更新",
    };
    for (const char* caption : captions)
        EXPECT_TRUE(reachableControl(names, QString::fromUtf8(caption))) << caption;
    // Plain texts a reader reads out.
    for (const char* text : {"DPI", "图片像素：", "关闭推荐", "正在检测更新..."})
        EXPECT_TRUE(names.contains(QString::fromUtf8(text))) << text;
}

/// The node carrying `caption` as its name, below `node`.
QAccessibleInterface* named(QAccessibleInterface* node, const QString& caption, int depth = 0) {
    if (!node || depth > 40)
        return nullptr;
    if (node->text(QAccessible::Name) == caption && node->role() != QAccessible::StaticText)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = named(node->child(i), caption, depth + 1))
            return found;
    return nullptr;
}

// A button with a drop-down arrow is pressed like any other; its menu is the second action.
TEST(Accessibility, AButtonWithADropDownCanBePressedAndItsMenuOpened) {
    MainWindowFixture f;
    f.home.writeSettings(QStringLiteral("[设置]\n快捷方式=0\n提示信息1=1\n"));
    f.open();
    f.window->show();
    int opened = 0;
    f.window->procedures().splitWindow = [&] { ++opened; };
    QApplication::processEvents();

    QAccessibleInterface* button = named(QAccessible::queryAccessibleInterface(f.window.get()), QStringLiteral("分割保存"));
    ASSERT_NE(button, nullptr);
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()}));

    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, 0); // after the call returns, so the assistive tool is not kept waiting
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);

    QStringList menu;
    QTimer::singleShot(50, [&menu] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QAction* item : popup->actions())
                menu << item->text();
            popup->close();
        }
    });
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QElapsedTimer waited;
    waited.start();
    while (menu.isEmpty() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(menu.contains(QStringLiteral("九等份"))) << menu.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(opened, 1);
}

TEST(Accessibility, EveryControlOfTheSplitWindowIsReachableByItsCaption) {
    ScriptedPrompts prompts;
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::gray);
    SplitWindow window(page, {SplitKind::Quarters, false}, {prompts, {}});
    window.show();
    QApplication::processEvents();

    QMultiHash<QString, QAccessible::Role> names;
    collectNames(QAccessible::queryAccessibleInterface(&window), names);
    for (const char* caption : {"手动分割", "二等份", "四等份", "六等份", "九等份", "保存当前图片", "保存所有图片", "裁剪",
                                "顺时针90°", "逆时针90°", "旋转任意角度", "手动旋转", "自动矫正", "主图", "图片1",
                                "图片4", "垂直滚动条", "水平滚动条", "画板1"})
        EXPECT_TRUE(reachableControl(names, QString::fromUtf8(caption))) << caption;
}

} // namespace
} // namespace vellumo::test
