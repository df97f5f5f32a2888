#pragma once

#include "collection/searchablepdf.h"

class QWidget;

namespace vellumo {

/// Reads the pages on the shared recognition workers with the languages of the settings while a
/// window-modal progress window with "取消" shows over `parent`; `done` gets their layers on
/// this thread once the last page is in, or at once with `cancelled` when "取消" was pressed.
/// Nothing is called when `parent` goes first.
void readTextLayers(QWidget* parent, Settings& settings, std::vector<RecognitionWorkers::Load> pages,
                    std::function<void(PdfTextLayers)> done);

} // namespace vellumo
