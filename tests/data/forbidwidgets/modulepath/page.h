#pragma once

#include <QImage>
#include <QtWidgets/QWidget>
