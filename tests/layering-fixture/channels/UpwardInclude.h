#pragma once
// A fixture for the layering check: a domain header that reaches up into the windows and Qt.

#include "windows/Program.h"

#include <QString>
