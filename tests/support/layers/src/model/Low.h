#pragma once
// Points up: the check must name this line.
#include "ui/common/High.h"
