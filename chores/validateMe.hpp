#pragma once
// A marker: the objects that carry it are the ones the game looks for; it has no fields and does
// nothing itself.
#include "host/host.hpp"

class validateMe : public host::Component {};
