#pragma once
#include "host/host.hpp"

/// Marks an object as part of the tutorial.
class TutorialHandler : public host::Component {};
