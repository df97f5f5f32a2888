#pragma once

class QApplication;

namespace vellumo {

/// Qt's own Chinese translations, so standard buttons read "确定" and "取消".
void loadChineseTranslations(QApplication& app);

} // namespace vellumo
