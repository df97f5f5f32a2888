#pragma once

#include "ui/cropwindow.h"
