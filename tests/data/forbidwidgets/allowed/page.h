#pragma once

// QAction and QShortcut are Gui classes with widget-module namesakes.
#include "document/pagedocument.h"
#include <QAction>
#include <QImage>
#include <QShortcut>
#include <QtGui/QPainter>
