#pragma once
// Points sideways to a room of its own floor.
#include "devices/Device.h"
