#pragma once
// Points down: allowed.
#include "model/Low.h"
